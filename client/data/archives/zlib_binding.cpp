/*
 * Looks up zlib functions in a library loaded at run time, in two separate sets: streaming inflate
 * for packages, and whole-buffer calls for the map cache. Each set is bound on first use and kept.
 */
#include "client/data/archives/zlib_binding.h"

#include "platform/dynlib.h"

namespace {

enum class Binding { Package, MapCache };

ZlibFunctions Bind(Binding binding) {
    ZlibFunctions functions;
    void* library = platform::LoadProgramLibrary(platform::ProgramFile::Zlib);
    // Without the library the caller gets a default-constructed table, and the getters keep that
    // result, so loading is not tried again for that set.
    if (!library) return functions;
    if (binding == Binding::Package) {
        // zlib's `inflateInit` is a macro; the function the library exports is `inflateInit_`,
        // which also takes the version string and stream size.
        functions.inflate_init = platform::FindLibraryFunctionAs<decltype(&::inflateInit_)>(library, "inflateInit_");
        functions.inflate = platform::FindLibraryFunctionAs<decltype(&::inflate)>(library, "inflate");
        functions.inflate_end = platform::FindLibraryFunctionAs<decltype(&::inflateEnd)>(library, "inflateEnd");
    } else {
        functions.uncompress = platform::FindLibraryFunctionAs<decltype(&::uncompress)>(library, "uncompress");
        functions.compress2 = platform::FindLibraryFunctionAs<decltype(&::compress2)>(library, "compress2");
        functions.compress_bound =
            platform::FindLibraryFunctionAs<decltype(&::compressBound)>(library, "compressBound");
    }
    return functions;
}

}  // namespace

// A function-local static is initialised once, also when two threads ask at the same time.
const ZlibFunctions& GetPackageZlib() {
    static const ZlibFunctions functions = Bind(Binding::Package);
    return functions;
}

const ZlibFunctions& GetMapCacheZlib() {
    static const ZlibFunctions functions = Bind(Binding::MapCache);
    return functions;
}
