/*
 * Loads shared libraries by their program file and looks up functions in them, including a
 * function that is absent, a null handle and a library that cannot be found.
 */
#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DynamicLibrary, LoadsTheSystemsLibraryAndFindsItsFunctions) {
    std::string error;
    void* zlib = platform::LoadProgramLibrary(platform::ProgramFile::Zlib, &error);
    ASSERT_NE(zlib, nullptr) << error;
    using Version = const char* (*)();
    Version version = platform::FindLibraryFunctionAs<Version>(zlib, "zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version()).substr(0, 2), "1.");
    EXPECT_EQ(platform::FindLibraryFunction(zlib, "no_such_function_here"), nullptr);
    EXPECT_EQ(platform::FindLibraryFunction(nullptr, "zlibVersion"), nullptr);
}

TEST(DynamicLibrary, AMissingLibraryGivesNullAndAReason) {
    // The name set here stays in force for the whole process, so the last line sets the usual one
    // again for tests that run later.
    platform::SetProgramLibraryNameForTest(platform::ProgramFile::Sdl2Mixer, "libtavri-no-such-library.so.9");
    std::string error;
    EXPECT_EQ(platform::LoadProgramLibrary(platform::ProgramFile::Sdl2Mixer, &error), nullptr);
    EXPECT_NE(error.find("libtavri-no-such-library.so.9"), std::string::npos) << error;
    platform::SetProgramLibraryNameForTest(platform::ProgramFile::Sdl2Mixer, "libSDL2_mixer-2.0.so.0");
}

}  // namespace
