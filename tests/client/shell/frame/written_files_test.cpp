// The files the client writes beside itself, each with something else at its name: a link to a file of the user's
// never leads the write there, and a FIFO never holds the run. The logs refuse both and stay silent; a capture is
// made whole and put at the name in place of what stood there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "client/session/connection/movement_trace.h"
#include "client/shell/frame/performance_log.h"
#include "client/shell/preview/capture_mode.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tests/support/fifo_partner.h"
#include "tests/support/software_renderer.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kUserNotes[] = "the user's own notes\n";

struct WrittenFile {
    const char* what;
    // The name the writer writes in `folder`.
    std::function<fs::path(const fs::path& folder)> name;
    // Writes as the client does; false when the writer says it could not.
    std::function<bool(const fs::path& folder)> write;
    // A log refuses a name that holds something else; a capture takes the name.
    bool takes_the_name;
    // How the file it writes starts, as a pattern (ECMAScript).
    const char* start;
};

std::vector<WrittenFile> WrittenFiles() {
    return {
        {"performance log", [](const fs::path& folder) { return folder / "logs" / "performance.log"; },
         [](const fs::path& folder) {
             PerformanceLog log;
             log.folder = folder / "logs";
             SlowFrame frame;
             frame.frame_ms = 80.0;
             LogSlowFrame(log, frame, 5000, "software", 0);
             LogSlowFrame(log, frame, 7000, "software", 0);
             return log.file.fd >= 0;
         },
         false, "renderer=software flags=0\nuptime=5000 "},
        {"movement trace",
         [](const fs::path& folder) { return MovementLogFileName(folder / "move.csv", platform::ProcessId()); },
         [](const fs::path& folder) {
             MovementTrace trace;
             std::string error;
             const bool opened = OpenMovementLog(trace, folder / "move.csv", error);
             TraceTurnRequest(trace, 2);
             return opened;
         },
         // The header, then the turn's line: its first field is the milliseconds since the trace opened, which a busy
         // machine makes more than 0.
         false, "elapsed_ms,event,opcode,details\n[0-9]+,send,0x11,dir=2,payload=02\n"},
        {"capture", [](const fs::path& folder) { return folder / "shot.bmp"; },
         [](const fs::path& folder) {
             SoftwareRenderer software(16, 8);
             std::string error;
             return SaveRendererBmp(software.renderer, folder / "shot.bmp", error, 16, 8);
         },
         true, "BM"},
    };
}

// The name holds the file the writer made.
void ExpectWritten(const WrittenFile& file, const fs::path& name) {
    EXPECT_EQ(platform::LookAtEntry(name).kind, platform::EntryKind::File);
    const std::string text = TempFolder::Read(name);
    EXPECT_TRUE(std::regex_search(text, std::regex(file.start), std::regex_constants::match_continuous))
        << text.substr(0, 96);
}

TEST(WrittenFiles, APlainNameIsWritten) {
    for (const WrittenFile& file : WrittenFiles()) {
        SCOPED_TRACE(file.what);
        TempFolder folder;
        const fs::path name = file.name(folder.path());
        ASSERT_TRUE(platform::CreateFolders(name.parent_path()));
        folder.Write(fs::relative(name, folder.path()).string(), "an earlier run's file, longer than the new one");
        EXPECT_TRUE(file.write(folder.path()));
        ExpectWritten(file, name);
        EXPECT_EQ(TempFolder::Read(name).find("an earlier run's"), std::string::npos);
    }
}

TEST(WrittenFiles, ALinkAtTheNameNeverLeadsTheWriteToWhatItPointsTo) {
    for (const WrittenFile& file : WrittenFiles()) {
        SCOPED_TRACE(file.what);
        TempFolder folder;
        const fs::path notes = folder.Write("notes.txt", kUserNotes);
        const fs::path name = file.name(folder.path());
        ASSERT_TRUE(platform::CreateFolders(name.parent_path()));
        if (!MakeLink(notes, name)) GTEST_SKIP() << "no links on this system";
        EXPECT_EQ(file.write(folder.path()), file.takes_the_name);
        EXPECT_EQ(TempFolder::Read(notes), kUserNotes);
        if (file.takes_the_name) {
            ExpectWritten(file, name);
        } else {
            EXPECT_EQ(platform::LookAtEntry(name).kind, platform::EntryKind::Link);
        }
    }
}

#ifndef _WIN32
TEST(WrittenFiles, AFifoAtTheNameNeverHoldsTheRun) {
    for (const WrittenFile& file : WrittenFiles()) {
        SCOPED_TRACE(file.what);
        TempFolder folder;
        const fs::path name = file.name(folder.path());
        ASSERT_TRUE(platform::CreateFolders(name.parent_path()));
        ASSERT_TRUE(MakeFifo(name));
        bool written = false;
        EXPECT_TRUE(ReturnsWithoutPartner(name, [&] {
            written = file.write(folder.path());
            SDL_TLSCleanup();  // SDL's error text of this thread, which SDL frees only for its own threads
        }));
        EXPECT_EQ(written, file.takes_the_name);
        if (file.takes_the_name) {
            ExpectWritten(file, name);
        } else {
            EXPECT_EQ(platform::LookAtEntry(name).kind, platform::EntryKind::Other);
        }
    }
}
#endif

}  // namespace
