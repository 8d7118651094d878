// What only the Windows backend has: its file names, UTF-16 paths at the system's calls, and links and junctions
// that removal never follows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/folder_handle.h"
#include "platform/fs.h"
#include "platform/remove_tree.h"
#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowsFileNames, ExeAndDllNamesAndTheMzSignature) {
    EXPECT_EQ(platform::FileNameOf(platform::ProgramFile::Client), "Tavri Classic.exe");
    EXPECT_EQ(platform::FileNameOf(platform::ProgramFile::Uninstaller), "Uninstall Tavri Classic.exe");
    EXPECT_EQ(platform::FileNameOf(platform::ProgramFile::Zlib), "TavriZ.dll");
    EXPECT_TRUE(platform::HasExecutableSignature("MZ\x90\x00", 4));
    EXPECT_FALSE(
        platform::HasExecutableSignature("\x7f"
                                         "ELF",
                                         4));
    std::string self;
    ASSERT_TRUE(platform::ReadFileBytes(platform::ExecutablePath(), self, 1ull << 32));
    EXPECT_TRUE(platform::HasExecutableSignature(self.data(), self.size()));
}

// A UTF-8 name outside the system's code page reaches the file system whole and comes back the same.
TEST(WindowsPaths, Utf8NamesRoundTripThroughUtf16) {
    TempFolder dir;
    const std::string name =
        "Pemain \xc3\x9cnic\xc3\xb6"
        "de \xe6\x97\xa5\xe6\x9c\xac";
    const fs::path folder = dir.path() / platform::PathFromText(name);
    ASSERT_TRUE(platform::CreateFolders(folder));
    ASSERT_TRUE(platform::WriteFileAtomic(folder / "settings.ini", "a=1\r\n"));
    std::string back;
    ASSERT_TRUE(platform::ReadFileBytes(folder / "settings.ini", back, 1 << 20));
    EXPECT_EQ(back, "a=1\r\n");
    bool found = false;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        found = found || platform::PathText(entry.path().filename()) == name;
    EXPECT_TRUE(found);
    // The atomic replace leaves only the file itself.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    EXPECT_EQ(count, 1u);
}

// A folder link made with the system's own call (the C++ library of this toolchain has none); skipped where the
// system refuses it (Windows without developer mode, Wine releases before link support).
bool MakeFolderLink(const fs::path& target, const fs::path& link, std::string& why) {
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                              SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        if (platform::LookAtEntry(link).kind == platform::EntryKind::Link) return true;
        why = "the link was made as something else";
        return false;
    }
    why = "error " + std::to_string(::GetLastError());
    return false;
}

TEST(WindowsRemoveTree, RemovesALinkToAFolderAsALinkOnly) {
    TempFolder dir;
    dir.Write("outside/keep.txt", "keep");
    dir.Write("tree/sub/file.txt", "gone");
    std::string why;
    if (!MakeFolderLink(dir / "outside", dir.path() / "tree" / "sub" / "linked", why)) {
        GTEST_SKIP() << "no folder links here: " << why;
    }
    ASSERT_TRUE(platform::RemoveTree(dir / "tree"));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ(TempFolder::Read(dir / "outside/keep.txt"), "keep");
}

// Every name that an open folder lists is reached as spelled, one that ends in a dot or a blank too (a plain path
// would look "notes." up as "notes", and find nothing): looked at, opened, removed by itself and with the tree.
TEST(WindowsFolderHandle, NamesEndingInADotOrABlankAreReachedAsSpelled) {
    TempFolder dir;
    ExactEntries made;
    const fs::path tree = dir / "tree";
    ASSERT_TRUE(platform::CreateFolders(tree));
    const struct {
        std::string name;
        platform::EntryKind kind;
    } names[] = {
        {"notes.", platform::EntryKind::File},
        {"space ", platform::EntryKind::File},
        {"both. ", platform::EntryKind::File},
        {"dir.", platform::EntryKind::Folder},
    };
    for (const auto& n : names) {
        ASSERT_TRUE(made.Make(tree / n.name, n.kind == platform::EntryKind::Folder)) << n.name;
    }
    ASSERT_TRUE(made.Make(tree / "dir." / "inner ", false));
    {
        platform::FolderHandle folder;
        ASSERT_TRUE(platform::OpenFolder(tree, folder));
        std::vector<std::string> listed;
        ASSERT_TRUE(platform::ListFolder(folder, listed));
        EXPECT_EQ(listed.size(), std::size(names));
        for (const auto& n : names) {
            platform::FolderEntry entry;
            ASSERT_TRUE(platform::LookAtEntryIn(folder, n.name, entry)) << n.name;
            EXPECT_EQ(entry.kind, n.kind) << n.name;
        }
        platform::FolderHandle inside;
        ASSERT_TRUE(platform::OpenSubfolder(folder, "dir.", false, inside));
        platform::FolderEntry entry;
        ASSERT_TRUE(platform::LookAtEntryIn(inside, "inner ", entry));
        EXPECT_EQ(entry.kind, platform::EntryKind::File);
        EXPECT_TRUE(platform::RemoveFileIn(inside, "inner "));
        ASSERT_TRUE(platform::LookAtEntryIn(inside, "inner ", entry));
        EXPECT_EQ(entry.kind, platform::EntryKind::Missing);
        EXPECT_TRUE(platform::RemoveFileIn(folder, "notes."));
        ASSERT_TRUE(platform::LookAtEntryIn(folder, "notes.", entry));
        EXPECT_EQ(entry.kind, platform::EntryKind::Missing);
    }
    EXPECT_TRUE(platform::RemoveTree(tree));
    EXPECT_EQ(platform::LookAtEntry(tree).kind, platform::EntryKind::Missing);
}

TEST(WindowsSpawn, StartsAProgramWithItsArgumentsWholeAndReportsItsExitCode) {
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const fs::path reg = fs::path(system) / "reg.exe";
    platform::StartedProcess process;
    std::string error;
    // A key name with a blank and backslashes arrives as one argument: found, then not found.
    ASSERT_TRUE(platform::StartProcess(reg, {"query", "HKCU\\Control Panel"}, {}, &process, &error)) << error;
    EXPECT_EQ(platform::WaitForProcess(process), 0);
    ASSERT_TRUE(platform::StartProcess(reg, {"query", "HKCU\\Software\\Tavri No Such Key"}, {}, &process, &error));
    EXPECT_EQ(platform::WaitForProcess(process), 1);
    EXPECT_FALSE(platform::StartProcess("C:\\nonexistent\\program.exe", {}, {}, &process, &error));
    EXPECT_FALSE(error.empty());
}

// The check before an update replaces anything refuses exactly the files whose replace would fail: the file of a
// running program (this test's own), a loaded library, a file another program keeps open and a folder; a file
// nobody holds, and a missing one, pass. A read-only file is refused by both on Windows; Wine, run by root, lets
// both through.
TEST(ReplaceableFiles, WhatAProgramHoldsIsNotReplaceable) {
    TempFolder dir;
    EXPECT_FALSE(platform::FileCanBeReplaced(platform::ExecutablePath()));
    EXPECT_TRUE(platform::FileCanBeReplaced(dir / "missing"));
    ASSERT_TRUE(platform::CreateFolders(dir / "folder" / "inside"));
    EXPECT_FALSE(platform::FileCanBeReplaced(dir / "folder"));

    // Each held file, checked and then really replaced by a rename: both must agree.
    auto replaced = [&](const fs::path& target) {
        const fs::path fresh = dir.Write("fresh", "new");
        const bool renamed = platform::RenameFile(fresh, target);
        platform::RemoveFile(fresh);
        return renamed;
    };
    const fs::path library = dir / "TavriZ.dll";
    ASSERT_TRUE(fs::copy_file(BuildFolder() / "bin" / "TavriZ.dll", library));
    HMODULE loaded = ::LoadLibraryW(library.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(platform::FileCanBeReplaced(library));
    EXPECT_FALSE(replaced(library));
    ::FreeLibrary(loaded);
    EXPECT_TRUE(platform::FileCanBeReplaced(library));

    const fs::path package = dir.Write("Tavri.tca", "package");
    HANDLE reader = ::CreateFileW(package.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform::FileCanBeReplaced(package));
    EXPECT_FALSE(replaced(package));
    ::CloseHandle(reader);
    EXPECT_TRUE(platform::FileCanBeReplaced(package));
    EXPECT_TRUE(replaced(package));

    const fs::path locked = dir.Write("read-only", "x");
    ASSERT_TRUE(::SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    const bool replaceable = platform::FileCanBeReplaced(locked);
    EXPECT_EQ(replaced(locked), replaceable);
    ::SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Removing a name never changes the file that other names keep: the read-only attribute is the file's, so a hard
// link to a read-only file outside goes and the file stays read-only, whichever way the name is removed (the
// patcher clearing .update, the uninstaller a linked maps\shared.dat); a read-only file with no other name goes too.
TEST(WindowsRemoval, ANameOfAReadOnlyFileGoesAndTheFileStaysAsItWas) {
    const std::function<bool(const fs::path&)> ways[] = {
        [](const fs::path& name) { return platform::RemoveFile(name); },
        [](const fs::path& name) {
            platform::FolderHandle folder;
            return platform::OpenFolder(name.parent_path(), folder) &&
                   platform::RemoveFileIn(folder, platform::PathText(name.filename()));
        },
        [](const fs::path& name) { return platform::RemoveTree(name.parent_path().parent_path()); },
    };
    int way = 0;
    for (const auto& remove : ways) {
        TempFolder dir;
        const fs::path outside = dir.Write("outside/shared.dat", "kept");
        ASSERT_TRUE(::SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(platform::CreateFolders(dir / "install" / "maps"));
        const fs::path link = dir / "install" / "maps" / "shared.dat";
        ASSERT_TRUE(::CreateHardLinkW(link.c_str(), outside.c_str(), nullptr));
        EXPECT_TRUE(remove(link)) << way;
        EXPECT_FALSE(fs::exists(link)) << way;
        EXPECT_NE(::GetFileAttributesW(outside.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << way;
        EXPECT_EQ(TempFolder::Read(outside), "kept") << way;

        const fs::path alone = dir.Write("install/maps/alone.dat", "x");
        ASSERT_TRUE(::SetFileAttributesW(alone.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_TRUE(remove(alone)) << way;
        EXPECT_FALSE(fs::exists(alone)) << way;
        ::SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_NORMAL);
        ++way;
    }
}

// A name that a program holds is not gone, and the removal says so with ETXTBSY: a second name of a loaded library
// (as of a running program's file), a file kept open without sharing its deletion, and one kept open sharing it, whose
// name the system keeps until the program lets go (Wine always; Windows where it cannot take it at once). Once let
// go, it goes.
TEST(WindowsRemoval, ANameThatAProgramHoldsIsToldAsHeld) {
    TempFolder dir;
    const fs::path library = dir / "TavriZ.dll";
    const fs::path second = dir / "TavriZ.dll.previous";
    ASSERT_TRUE(fs::copy_file(BuildFolder() / "bin" / "TavriZ.dll", library));
    ASSERT_TRUE(::CreateHardLinkW(second.c_str(), library.c_str(), nullptr));
    HMODULE loaded = ::LoadLibraryW(library.c_str());
    ASSERT_NE(loaded, nullptr);
    errno = 0;
    EXPECT_FALSE(platform::RemoveFile(second));
    EXPECT_EQ(errno, ETXTBSY);
    EXPECT_TRUE(fs::exists(second));
    ::FreeLibrary(loaded);
    EXPECT_TRUE(platform::RemoveFile(second));

    for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}}) {
        const fs::path file = dir.Write("Tavri.tca", "package");
        const fs::path name = dir / "Tavri.tca.previous";
        ASSERT_TRUE(::CreateHardLinkW(name.c_str(), file.c_str(), nullptr));
        HANDLE holder = ::CreateFileW(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        errno = 0;
        EXPECT_FALSE(platform::RemoveFile(name)) << sharing;
        EXPECT_EQ(errno, ETXTBSY) << sharing;
        ::CloseHandle(holder);
        EXPECT_TRUE(platform::RemoveFile(name)) << sharing;
        EXPECT_FALSE(fs::exists(name)) << sharing;
        EXPECT_EQ(TempFolder::Read(file), "package");
    }
}

}  // namespace
