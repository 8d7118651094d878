#include "client/shell/frame/performance_log.h"

#include <sstream>
#include <string>

#include "platform/fs.h"
#include "platform/process.h"

namespace {

void OpenLog(PerformanceLog& log, const char* renderer_name, std::uint32_t renderer_flags) {
    log.open_tried = true;
    if (!platform::CreateFolders(log.folder)) return;
    // Emptied once, then appended to, so that the lines of other clients started from this folder land after
    // ours instead of over them.
    log.file = platform::RewriteFile(log.folder / "performance.log", 0644, platform::WritePlace::AtEnd);
    if (log.file.fd < 0) return;
    const std::string header = std::string("renderer=") + (renderer_name != nullptr ? renderer_name : "unknown") +
                               " flags=" + std::to_string(renderer_flags) + '\n';
    if (!platform::WriteAll(log.file.fd, header.data(), header.size())) log.file = platform::Descriptor();
}

// A number as the log writes it: at most six significant digits, without trailing zeros ("60", "16.6667").
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

void LogSlowFrame(PerformanceLog& log, const SlowFrame& frame, std::uint64_t now_ms, const char* renderer_name,
                  std::uint32_t renderer_flags) {
    if (frame.frame_ms < kSlowFrameMs) return;
    if (log.has_line && now_ms - log.last_line_ms < kSlowFrameLineMs) return;
    log.has_line = true;
    log.last_line_ms = now_ms;
    if (!log.open_tried) OpenLog(log, renderer_name, renderer_flags);
    std::uint64_t size = 0;
    if (log.file.fd < 0 || !platform::FileSizeOf(log.file.fd, size) || size >= kPerformanceLogLimitBytes) return;
    const std::string line =
        "uptime=" + std::to_string(now_ms) + " profile=" + (frame.hd_profile ? "New" : "Old") +
        " pid=" + std::to_string(platform::ProcessId()) + " focused=" + (frame.focused ? "1" : "0") +
        " minimized=" + (frame.minimized ? "1" : "0") + " elapsed_ms=" + Number(frame.elapsed_ms) +
        " animation_ms=" + Number(frame.animation_ms) + " frame_ms=" + Number(frame.frame_ms) +
        " logic_ms=" + Number(frame.logic_ms) + " world_ms=" + Number(frame.world_ms) +
        " ui_ms=" + Number(frame.ui_ms) + " present_ms=" + Number(frame.present_ms) +
        " hd_loads=" + std::to_string(frame.hd_loads) + " hd_cached=" + std::to_string(frame.hd_cached) +
        " actors=" + std::to_string(frame.characters) + '/' + std::to_string(frame.creatures) + '\n';
    // One write a line, so that the lines of clients that share the file never mix.
    if (!platform::WriteAll(log.file.fd, line.data(), line.size())) log.file = platform::Descriptor();
}
