#include "platform/crash.h"

#include <windows.h>
// After windows.h:
#include <dbghelp.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr int kMaxFrames = 20;
std::atomic<bool> g_reporting{false};
bool g_symbols = false;

void WriteText(const char* text, std::size_t size) {
    HANDLE out = ::GetStdHandle(STD_ERROR_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(out, text, static_cast<DWORD>(size), &written, nullptr) || written == 0) return;
        text += written;
        size -= written;
    }
}

void WriteText(const char* text) {
    WriteText(text, std::strlen(text));
}

void WriteHex(std::uint64_t value) {
    char digits[16];
    std::size_t count = 0;
    do {
        digits[sizeof digits - 1 - count] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
        ++count;
    } while (value != 0);
    WriteText(digits + sizeof digits - count, count);
}

// The name of the function at `address`, when the symbol handler knows one.
void WriteFrame(DWORD64 address) {
    if (!g_symbols) return;
    alignas(SYMBOL_INFO) char buffer[sizeof(SYMBOL_INFO) + MAX_SYM_NAME];
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(buffer);
    std::memset(buffer, 0, sizeof buffer);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol->MaxNameLen = MAX_SYM_NAME;
    DWORD64 displacement = 0;
    if (!::SymFromAddr(::GetCurrentProcess(), address, &displacement, symbol) || symbol->NameLen == 0) return;
    WriteText("HD PREVIEW STACK: ");
    WriteText(symbol->Name, symbol->NameLen);
    WriteText("\n");
}

// Writes the exception code in hexadecimal and the faulting frame and its callers, unwound from the fault's own
// context; then lets the fault take its course, so that the process ends as it would without the report.
LONG WINAPI LogUnhandledException(EXCEPTION_POINTERS* pointers) {
    if (g_reporting.exchange(true)) return EXCEPTION_CONTINUE_SEARCH;
    WriteText("HD PREVIEW EXCEPTION: ");
    WriteHex(pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 0);
    WriteText("\n");
#if defined(_M_X64) || defined(__x86_64__)
    if (pointers && pointers->ContextRecord) {
        CONTEXT context = *pointers->ContextRecord;
        for (int frame = 0; frame < kMaxFrames && context.Rip != 0; ++frame) {
            WriteFrame(context.Rip);
            DWORD64 image_base = 0;
            RUNTIME_FUNCTION* function = ::RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
            if (function == nullptr) {
                // A leaf function: its return address is on top of the stack.
                context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
                context.Rsp += 8;
                continue;
            }
            void* handler_data = nullptr;
            DWORD64 establisher = 0;
            ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data,
                               &establisher, nullptr);
        }
    }
#endif
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool InstallUnhandledExceptionReport() {
    // The symbol handler is loaded now, so that the report itself loads nothing.
    ::SymSetOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
    g_symbols = ::SymInitialize(::GetCurrentProcess(), nullptr, TRUE) != FALSE;
    ::SetUnhandledExceptionFilter(LogUnhandledException);
    return true;
}

}  // namespace platform
