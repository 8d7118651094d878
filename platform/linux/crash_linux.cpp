#include "platform/crash.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 20;
// Room for the handler's own frames, the signal trampoline and 20 frames of the program.
constexpr int kBacktraceDepth = 64;

// The handler runs here, so that a fault from an exhausted stack can still be reported.
alignas(16) unsigned char g_alternate_stack[256 * 1024];
std::atomic<bool> g_reporting{false};

// Only write(2) from here on: the handler may interrupt anything, the allocator included.
void WriteText(const char* text, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(STDERR_FILENO, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void WriteText(const char* text) {
    WriteText(text, std::strlen(text));
}

void WriteHex(std::uintptr_t value) {
    char digits[2 * sizeof value];
    std::size_t count = 0;
    do {
        digits[sizeof digits - 1 - count] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
        ++count;
    } while (value != 0);
    WriteText(digits + sizeof digits - count, count);
}

void* ProgramCounter(void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (uc == nullptr) return nullptr;
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    return nullptr;
#endif
}

// Writes a symbol as people read it: "ns::Class::Function" for the usual C++ names (the parameters left out),
// else as the symbol table holds it. Works in place, so that the handler allocates nothing.
class ReadableName {
public:
    explicit ReadableName(const char* symbol) : symbol_(symbol), p_(symbol) {}

    void Write() {
        if (!Parse()) {
            WriteText(symbol_);
            return;
        }
        for (int i = 0; i < count_; ++i) {
            if (i > 0) WriteText("::");
            const Part& part = parts_[i];
            if (part.destructor) WriteText("~");
            if (part.anonymous) {
                WriteText("(anonymous namespace)");
            } else {
                WriteText(part.text, part.size);
            }
        }
    }

private:
    struct Part {
        const char* text = nullptr;
        std::size_t size = 0;
        bool destructor = false;
        bool anonymous = false;
    };

    bool Parse() {
        if (p_[0] != '_' || p_[1] != 'Z') return false;
        p_ += 2;
        if (*p_ == 'N') {
            ++p_;
            while (*p_ == 'r' || *p_ == 'V' || *p_ == 'K' || *p_ == 'R' || *p_ == 'O') ++p_;
            StdPrefix();
            while (*p_ != 'E') {
                if (!Component()) return false;
            }
            return count_ > 0;
        }
        StdPrefix();
        return SourceName() && count_ > 0;
    }

    void StdPrefix() {
        if (p_[0] != 'S' || p_[1] != 't') return;
        p_ += 2;
        parts_[count_++] = {"std", 3, false, false};
    }

    // A name, or a constructor or destructor of the name before it. Templates, substitutions, operators and local
    // names are left to the raw symbol.
    bool Component() {
        if (*p_ >= '0' && *p_ <= '9') return SourceName();
        if (count_ == 0) return false;
        if (p_[0] == 'C' && p_[1] >= '1' && p_[1] <= '5') {
            p_ += 2;
            return Repeat(false);
        }
        if (p_[0] == 'D' && p_[1] >= '0' && p_[1] <= '5') {
            p_ += 2;
            return Repeat(true);
        }
        return false;
    }

    bool Repeat(bool destructor) {
        if (count_ >= kMaxParts) return false;
        parts_[count_] = parts_[count_ - 1];
        parts_[count_].destructor = destructor;
        ++count_;
        return true;
    }

    bool SourceName() {
        std::size_t size = 0;
        if (*p_ < '1' || *p_ > '9') return false;
        while (*p_ >= '0' && *p_ <= '9') {
            size = size * 10 + static_cast<std::size_t>(*p_ - '0');
            if (size > 4096) return false;
            ++p_;
        }
        for (std::size_t i = 0; i < size; ++i) {
            if (p_[i] == '\0') return false;
        }
        if (count_ >= kMaxParts) return false;
        static constexpr char kAnonymous[] = "_GLOBAL__N";
        const bool anonymous = size >= sizeof kAnonymous - 1 && std::memcmp(p_, kAnonymous, sizeof kAnonymous - 1) == 0;
        parts_[count_++] = {p_, size, false, anonymous};
        p_ += size;
        return true;
    }

    static constexpr int kMaxParts = 16;
    const char* symbol_;
    const char* p_;
    Part parts_[kMaxParts];
    int count_ = 0;
};

// One frame's line; an address without a symbol prints nothing. A caller's frame holds its return address, which
// may already lie past the end of a function that never returns: one byte back names the call itself.
void WriteFrame(void* address, bool return_address) {
    if (address == nullptr) return;
    void* lookup = return_address ? static_cast<char*>(address) - 1 : address;
    Dl_info info{};
    if (::dladdr(lookup, &info) == 0 || info.dli_sname == nullptr || info.dli_sname[0] == '\0') return;
    WriteText("HD PREVIEW STACK: ");
    ReadableName(info.dli_sname).Write();
    WriteText("\n");
}

void LogUnhandledException(int signal_number, siginfo_t*, void* context) {
    if (!g_reporting.exchange(true)) {
        WriteText("HD PREVIEW EXCEPTION: ");
        WriteHex(static_cast<std::uintptr_t>(signal_number));
        WriteText("\n");

        void* pc = ProgramCounter(context);
        void* frames[kBacktraceDepth];
        const int depth = ::backtrace(frames, kBacktraceDepth);
        // The unwinder passes through the signal frame and reports the interrupted instruction itself; what follows
        // it are the callers. Without it (a jump to a bad address has no unwind data), skip this handler and the
        // signal trampoline.
        int first_caller = depth < 2 ? depth : 2;
        for (int i = 0; i < depth; ++i) {
            if (frames[i] == pc) {
                first_caller = i + 1;
                break;
            }
        }
        WriteFrame(pc, false);
        int shown = 1;
        for (int i = first_caller; i < depth && shown < kMaxFrames; ++i, ++shown) WriteFrame(frames[i], true);
    }
    // Die of the same signal: with the default action restored, a fault re-raises itself on return, and a signal
    // sent from outside is raised again here (blocked until this handler returns).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
    ::raise(signal_number);
}

}  // namespace

bool InstallUnhandledExceptionReport() {
    // The first backtrace loads the unwinder library; doing it now keeps loading out of the handler.
    void* warm[1];
    ::backtrace(warm, 1);

    stack_t stack{};
    stack.ss_sp = g_alternate_stack;
    stack.ss_size = sizeof g_alternate_stack;
    if (::sigaltstack(&stack, nullptr) != 0) return false;

    struct sigaction action {};
    action.sa_sigaction = LogUnhandledException;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool installed = true;
    for (int signal_number : kFatalSignals) {
        if (::sigaction(signal_number, &action, nullptr) != 0) installed = false;
    }
    return installed;
}

}  // namespace platform
