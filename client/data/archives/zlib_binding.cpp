#include "client/data/archives/zlib_binding.h"

#include "platform/dynlib.h"

namespace {

ZlibFunctions Bind(bool with_compression) {
    ZlibFunctions functions;
    void* library = platform::LoadProgramLibrary(platform::ProgramFile::Zlib);
    if (!library) return functions;
    functions.uncompress = platform::FindLibraryFunctionAs<decltype(&::uncompress)>(library, "uncompress");
    if (with_compression) {
        functions.compress2 = platform::FindLibraryFunctionAs<decltype(&::compress2)>(library, "compress2");
        functions.compress_bound =
            platform::FindLibraryFunctionAs<decltype(&::compressBound)>(library, "compressBound");
    }
    return functions;
}

}  // namespace

// A function-local static is initialised once, also when two threads ask at the same time.
const ZlibFunctions& GetPackageZlib() {
    static const ZlibFunctions functions = Bind(false);
    return functions;
}

const ZlibFunctions& GetMapCacheZlib() {
    static const ZlibFunctions functions = Bind(true);
    return functions;
}
