#include "client/shell/frame/performance_log.h"

#include <system_error>

#include "platform/process.h"

namespace {

void OpenLog(PerformanceLog& log, const char* renderer_name, std::uint32_t renderer_flags) {
    log.open_tried = true;
    std::error_code ec;
    std::filesystem::create_directories(log.folder, ec);
    const std::filesystem::path path = log.folder / "performance.log";
    // Emptied once, then appended to, so that the lines of other clients started from this folder land after
    // ours instead of over them.
    if (!std::ofstream(path, std::ios::binary | std::ios::trunc)) return;
    log.stream.open(path, std::ios::binary | std::ios::app);
    if (!log.stream) return;
    log.stream << "renderer=" << (renderer_name != nullptr ? renderer_name : "unknown") << " flags=" << renderer_flags
               << '\n';
    log.stream.flush();
}

}  // namespace

void LogSlowFrame(PerformanceLog& log, const SlowFrame& frame, std::uint64_t now_ms, const char* renderer_name,
                  std::uint32_t renderer_flags) {
    if (frame.frame_ms < kSlowFrameMs) return;
    if (log.has_line && now_ms - log.last_line_ms < kSlowFrameLineMs) return;
    log.has_line = true;
    log.last_line_ms = now_ms;
    if (!log.open_tried) OpenLog(log, renderer_name, renderer_flags);
    if (!log.stream) return;
    const std::streamoff position = log.stream.tellp();
    if (position < 0 || static_cast<std::uint64_t>(position) >= kPerformanceLogLimitBytes) return;
    log.stream << "uptime=" << now_ms << " profile=" << (frame.hd_profile ? "New" : "Old")
               << " pid=" << platform::ProcessId() << " focused=" << (frame.focused ? 1 : 0)
               << " minimized=" << (frame.minimized ? 1 : 0) << " elapsed_ms=" << frame.elapsed_ms
               << " animation_ms=" << frame.animation_ms << " frame_ms=" << frame.frame_ms
               << " logic_ms=" << frame.logic_ms << " world_ms=" << frame.world_ms << " ui_ms=" << frame.ui_ms
               << " present_ms=" << frame.present_ms << " hd_loads=" << frame.hd_loads
               << " hd_cached=" << frame.hd_cached << " actors=" << frame.characters << '/' << frame.creatures << '\n';
    log.stream.flush();
}
