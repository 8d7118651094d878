// The test server and the session driver as two programs, the way the demo runs them: a streamed map is cached
// and a second process shows it from the cache, the world arrives, the walk is confirmed and a line said comes
// back as speech; a run that fails on the way exits with 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/data/maps/map_file.h"
#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/golden_picture.h"
#include "tests/support/program_run.h"
#include "tests/support/sample_install.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_server_program.h"

namespace {

// Resolved during static initialisation, before main runs, and shared by the tests as a constant.
// It is the driver's path, so each run starts a fresh process and state passes from one run to the
// next through the maps folder and the server.
const std::filesystem::path kDriver = BuildProgram("tavri-session-driver");

using ServerProgram = TestServerProgram;

// Paths go to the driver as arguments and come back inside its output lines. Using one conversion
// for both lets the expectations build the very text the driver prints.
std::string Text(const std::filesystem::path& path) {
    return platform::PathText(path);
}

// The driver's run against the server, with LF line ends on both systems.
ProgramRun Drive(const ServerProgram& server, const std::filesystem::path& maps,
                 const std::vector<std::string>& extra = {}) {
    // The port is read from the running server object, so a server must be constructed before
    // Drive is called. The login is the same in each run, which is why expected chat lines and
    // status rows name "ana".
    std::vector<std::string> arguments = {"--server", "127.0.0.1", "--port",     std::to_string(server.login_port),
                                          "--user",   "ana",       "--password", "rahasia1",
                                          "--maps",   Text(maps)};
    // The extra options follow the fixed ones in the order the test gives them. That order matters
    // for --do, because the steps are carried out in sequence.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ProgramRun run = RunProgram(kDriver, arguments);
    // The expected texts contain "\n" and some span two lines. With CRLF line ends they would not
    // be found, so the output is converted before any test sees it.
    run.output = WithLfLineEnds(run.output);
    return run;
}

// An exact, case-sensitive substring search. An expectation that ends in "\n" therefore pins the
// rest of its line, while one without it accepts whatever follows on that line.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(SessionDriver, AStreamedMapIsCachedAndTheNextSessionShowsItFromTheCache) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const std::filesystem::path maps = folder / "maps";
    const std::filesystem::path cache = maps / MapCacheFileName(7);

    // The maps folder starts without a file for map 7, so this run has to take the map from the
    // server. The step count and the spoken line are given explicitly because the checks below
    // look for the confirmed walk and the echoed words.
    const ProgramRun first = Drive(server, maps, {"--steps", "3", "--say", "Halo semua"});
    // ASSERT stops the test here when the run failed. The checks after it would otherwise report a
    // string of missing lines that all come from one cause, and the output printed with it shows
    // that cause.
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_TRUE(Contains(first.output, "[Map] 7 Padang Uji 40x40 -> stream server 0x06 -> TCM2\n")) << first.output;
    EXPECT_TRUE(Contains(first.output, "cells 1600/1600, cache written")) << first.output;
    EXPECT_TRUE(Contains(first.output, "every one confirmed")) << first.output;
    EXPECT_TRUE(Contains(first.output, "[Driver] chat: ana: Halo semua\n")) << first.output;
    // The names are looked for with their name="..." wrapping, so a creature counts as arrived
    // when the driver lists it as an entity, not when its name turns up in some other line.
    for (const char* name : {"Serigala Abu", "Kelinci Liar", "Penjaga Desa"}) {
        EXPECT_TRUE(Contains(first.output, std::string("name=\"") + name + "\"")) << name;
    }
    EXPECT_FALSE(Contains(first.output, "[Packet 0x")) << first.output;

    // Reading the file back with LoadMapFile shows that the cache can be loaded as a map, which
    // the driver's own "cache written" line does not prove. The count 1600 is 40 x 40, so a partly
    // received map would fail.
    MapGrid cached;
    std::string error;
    ASSERT_TRUE(LoadMapFile(cached, cache, error)) << error;
    EXPECT_EQ(cached.width, 40);
    EXPECT_EQ(cached.received_count, 1600u);

    // Same server and same maps folder, but a new process, so the cache file is what the driver
    // can know of the first run. The map line must now name that file in place of the stream.
    const ProgramRun second = Drive(server, maps);
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_TRUE(Contains(second.output, "[Map] 7 Padang Uji 40x40 -> " + Text(cache) + "\n")) << second.output;

    // Every region of each visit was asked for and answered: 9 of them cover 40 x 40 cells.
    const std::string log = TempFolder::Read(folder / "server.log");
    // The log covers both visits, so the expected count is 2 x 9 = 18. The visit that shows the
    // map from the cache asks for its nine regions as well; a driver that skipped them would leave
    // 9 here.
    std::size_t regions = 0;
    for (std::size_t at = log.find("send 0x06"); at != std::string::npos; at = log.find("send 0x06", at + 1)) ++regions;
    EXPECT_EQ(regions, 18u);
}

TEST(SessionDriver, AMapCacheLargerThanAnyMapIsStreamedAgainAndReplaced) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const std::filesystem::path maps = folder / "maps";
    const std::filesystem::path cache = maps / MapCacheFileName(7);
    // What a damaged disk or a copying mistake leaves: 64 GiB (sparse, so no room is taken).
    folder.Write("maps/" + MapCacheFileName(7), "TCM2");
    // Checks the test's own setup: the damaged file has to be over the size limit, or the run
    // below would exercise a different refusal. The file keeps the TCM2 start written above, so
    // its size is what sets it apart.
    ASSERT_GT(TempFolder::GrowToDamagedSize(cache), kMaxMapFileSize);

    const ProgramRun run = Drive(server, maps, {"--steps", "0"});
    ASSERT_EQ(run.code, 0) << run.output;
    // The bracketed part is Indonesian for "ignore the file". Matching the whole line shows that
    // the cache was noticed and passed over, not that it was simply not found.
    EXPECT_TRUE(Contains(run.output, "[Map] 7 Padang Uji 40x40 -> stream server 0x06 -> TCM2 [abaikan file 0x0]\n"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "cells 1600/1600, cache written")) << run.output;
    // A successful load with width 40 shows that the oversized file was replaced by the streamed
    // map. Had it been left in place, the next session would meet the same file again.
    MapGrid cached;
    std::string error;
    ASSERT_TRUE(LoadMapFile(cached, cache, error)) << error;
    EXPECT_EQ(cached.width, 40);
}

TEST(SessionDriver, StepsReadTheStatusAndOpenTheSamplePlayersProfile) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    // Both steps run in one session and in this order. The profile step ends by asking for the own
    // status again, and its last expected line checks that the answer does not replace the profile
    // on show.
    const ProgramRun run = Drive(server, folder / "maps", {"--steps", "1", "--do", "status", "--do", "profile"});
    ASSERT_EQ(run.code, 0) << run.output;
    // The entry "invite on, exchange on\n" belongs to the profile: the status line goes on with ",
    // mail on" after the same words, so the line end keeps the two apart. Entries without a line
    // end match just the start of a longer line.
    for (const char* line : {
             "[Driver] status: items 17 (pages 2), spells 3 (pages 1)\n",
             "[Driver] status: item a \"Ramuan Merah\" x10\n",
             "[Driver] status: item g \"Tombak Naga Langit Merah Menyala (Langka)\" x1\n",
             "[Driver] status: item Z \"Peta Harta Karun\" x1\n",
             "[Driver] status: spell b \"Teleportasi\" kind 1\n",
             "[Driver] status: vita 4500/5000 magic 1200/2000 level 42 gold 98765\n",
             "[Driver] status: line 2: * ana (42)\n",
             "[Driver] status: line 16:   Lina (30)\n",
             "[Driver] status: ana found in the group list; invite on, exchange on, mail on, parcel on\n",
             "[Driver] profile: id=4099 name=\"Sari\"",
             "invite on, exchange on\n",
             "[Driver] profile: equipment \"Sepatu Gunung\"\n",
             "[Driver] profile: legend 0x4F \"Penjelajah gua\"\n",
             "[Driver] profile: own status arrived; the profile of 4099 stays shown\n",
         }) {
        // EXPECT lets the loop go on after a miss, so one run of the test reports all the absent
        // lines. The line searched for is printed first, then the whole output.
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
    // The steps run after the spoken line, and the summary follows them.
    EXPECT_LT(run.output.find("came back as speech"), run.output.find("[Driver] status:"));
    EXPECT_LT(run.output.find("stays shown"), run.output.find("[Driver] map 7"));
    EXPECT_FALSE(Contains(run.output, "[Packet 0x")) << run.output;
}

TEST(SessionDriver, TheMarketStepListsBuysAndShowsTheSellableItems) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const ProgramRun run = Drive(server, folder / "maps", {"--steps", "0", "--do", "market"});
    ASSERT_EQ(run.code, 0) << run.output;
    // The first listing number, 9007199254740993, is 2^53 + 1, which a double cannot hold. If the
    // id passed through one on the way it would come back as 9007199254740992, and both the
    // listing line and the detail line would miss.
    for (const char* line : {
             "[Driver] market: 3 listings, member yes\n",
             "[Driver] market: listing 9007199254740993 \"Amber Putih\" x10 gold 2500 cash 25 seller \"Rudi\" ends in "
             "1h 30m\n",
             "[Driver] market: listing 90003 \"Tameng Kayu\" x2 gold 0 cash 50 seller \"Bima\"\n",
             "[Driver] market: detail 0:9007199254740993:5 line 2: \"Batu kuning yang hangat, dipakai untuk "
             "ramuan.\"\n",
             "[Driver] market: bought 1 \"Amber Putih\" with gold: Pembelian berhasil.; the list came back with 3 "
             "listings\n",
             "[Driver] market: sellable item 70001 \"Cincin Peasant\" x3\n",
         }) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
    // Every request went out as one 49-byte 0x90 frame: list, detail, purchase, list again, sellable items.
    const std::string log = TempFolder::Read(folder / "server.log");
    // Counts the requests in the server's log, so it checks what reached the server and not what
    // the driver says it sent. The space after "len=49" keeps a longer number such as 490 from
    // matching.
    std::size_t requests = 0;
    for (std::size_t at = log.find("recv 0x90 len=49 "); at != std::string::npos;
         at = log.find("recv 0x90 len=49 ", at + 1)) {
        ++requests;
    }
    // Exactly five, so a request sent twice fails the test just as a missing one does.
    EXPECT_EQ(requests, 5u) << log;
    EXPECT_FALSE(Contains(run.output, "[Packet 0x")) << run.output;
}

TEST(SessionDriver, ChatCommandsOpenThePaperAndThePopup) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const ProgramRun run = Drive(server, folder / "maps", {"--steps", "0", "--do", "paper", "--do", "popup"});
    ASSERT_EQ(run.code, 0) << run.output;
    // The find looks for the complete line, so one search checks the spoken command, the window
    // kind, its size and its number of lines together. The position is kept for the order check
    // below.
    const std::size_t paper = run.output.find("[Driver] paper: said \"/paper\"; kind 16 at 272 x 164 with 91 lines\n");
    const std::size_t popup = run.output.find("[Driver] popup: said \"/popup\"; kind 15 at 224 x 156 with 3 lines\n");
    // Both positions must be real before they are compared. A missing popup would give npos, which
    // is larger than any position, and the order check would pass by mistake.
    ASSERT_NE(paper, std::string::npos) << run.output;
    ASSERT_NE(popup, std::string::npos) << run.output;
    EXPECT_LT(paper, popup);
    // The commands were answered, not echoed.
    EXPECT_FALSE(Contains(run.output, "[Driver] chat: ana: /")) << run.output;
    EXPECT_FALSE(Contains(run.output, "[Packet 0x")) << run.output;
}

TEST(SessionDriver, TheUserListArrivesAndAWorldMapChoiceMovesThePlayer) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const ProgramRun run = Drive(server, folder / "maps", {"--steps", "0", "--do", "userlist", "--do", "worldmap"});
    ASSERT_EQ(run.code, 0) << run.output;
    // The world map lines tie the choice to its result: the chosen destination promises map 8 at
    // cell 15,12 and the last line must report the player on that same map and cell. The user list
    // must likewise hold all 63 of the 63 entries announced.
    for (const char* line : {
             "[Driver] userlist: 63 entries of 63, 2 nations, nation 2 chosen, kind 9 open\n",
             "[Driver] userlist: column 1: 26 names (Nirmala, a00, a01)\n",
             "[Driver] userlist: column 4: 6 names (Putri, Adisari, Fajarsari)\n",
             "[Driver] worldmap: \"WM3\" 640x480 with 3 destinations\n",
             "[Driver] worldmap: chose destination 1 \"Kota Timur\": map 8 cell 15,12; dialog closed\n",
             "[Driver] worldmap: now on map 8 \"Kota Timur\" 40x40 at 15,12\n",
         }) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
    EXPECT_FALSE(Contains(run.output, "[Packet 0x")) << run.output;
}

TEST(SessionDriver, WhisperPromptAndThrowQuestion) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const ProgramRun run = Drive(server, folder / "maps", {"--steps", "0", "--do", "whisper", "--do", "throw"});
    ASSERT_EQ(run.code, 0) << run.output;
    // The whisper lines follow one message through its stages: the prompt asks for the name, then
    // for the text, the chat shows both directions, and a further prompt offers the last name
    // again. The throw step is checked up to its question.
    for (const char* line : {
             "[Driver] whisper: the prompt asked \"Bisik-bisik ke? >\", then \"-> Sari: \"; it handed over \"Halo\" "
             "for Sari\n",
             "[Driver] whisper: chat \"Sari\" Halo\" and \"Sari> Halo\"\n",
             "[Driver] whisper: the next prompt offers \"Sari\"\n",
             "[Driver] throw: slot a asks \"Benar mau melempar barang ini? (Y/N)\"\n",
         }) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
}

TEST(SessionDriver, OptionsRowSwitchedByTheServersAnswer) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    // The same step twice in one session toggles the row off and back on. Repeated steps have to
    // run each time they are named; dropping the second as a duplicate would leave no "switched
    // on" line.
    const ProgramRun run = Drive(server, folder / "maps", {"--steps", "0", "--do", "options", "--do", "options"});
    ASSERT_EQ(run.code, 0) << run.output;
    // Each search text spans two lines, so the server's answer must directly follow the request it
    // belongs to. Separate searches could pair the first request with the second answer.
    const std::size_t off = run.output.find(
        "[Driver] options: row 2 switched off; sent option 5\n"
        "[Driver] options: the server answered; row 2 is off\n");
    const std::size_t on = run.output.find(
        "[Driver] options: row 2 switched on; sent option 5\n"
        "[Driver] options: the server answered; row 2 is on\n");
    // Needed before the comparison, since a missing "on" part would be npos and would count as
    // coming later.
    ASSERT_NE(off, std::string::npos) << run.output;
    ASSERT_NE(on, std::string::npos) << run.output;
    EXPECT_LT(off, on);
    // The driver's lines alone could come from a row that changes locally. The server's log shows
    // that both switches arrived there and had the same two results.
    const std::string log = TempFolder::Read(folder / "server.log");
    EXPECT_TRUE(Contains(log, "[map] option 5 switched off")) << log;
    EXPECT_TRUE(Contains(log, "[map] option 5 switched on")) << log;
}

TEST(SessionDriver, TheSceneShowsTheWorldOfTheScriptDrawnFromTheSampleData) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    // The picture goes into the test's temporary folder, and its path is part of the expected
    // scene line below.
    const std::filesystem::path png = folder / "scene.png";
    const ProgramRun run = Drive(
        server, folder / "maps",
        {"--steps", "2", "--say", "Halo dari demo", "--data-root", Text(SampleDataFolder()), "--scene-png", Text(png)});
    ASSERT_EQ(run.code, 0) << run.output;
    // The three creatures and the sample player, each with a box, and the own character.
    EXPECT_TRUE(Contains(run.output,
                         "[Driver] scene: 4 entities drawn, own character drawn, 3 creatures and 1 "
                         "characters held; " +
                             Text(png) + "\n"))
        << run.output;
    // The bubble can be in the picture only if the echo came back before the scene was drawn, so
    // the order is checked before the bubble is looked at.
    EXPECT_LT(run.output.find("came back as speech"), run.output.find("[Driver] scene:"));
    // The echo in one bubble over the own character, wide enough for the line in the sample's bitmap font.
    int own_x = 0, own_y = 0, own_w = 0, own_h = 0, x = 0, y = 0, w = 0, h = 0;
    // These offsets are added to a character pointer below. The two ASSERTs must come first,
    // because npos as an offset would read far outside the string.
    const std::size_t own_at = run.output.find("[Driver] scene: own character box ");
    const std::size_t bubble_at = run.output.find("[Driver] scene: bubble ");
    ASSERT_NE(own_at, std::string::npos) << run.output;
    ASSERT_NE(bubble_at, std::string::npos) << run.output;
    // sscanf returns how many numbers it stored, so 4 means that the whole box was read and none
    // of the zeros set above remains by accident.
    ASSERT_EQ(std::sscanf(run.output.c_str() + own_at, "[Driver] scene: own character box %d,%d %dx%d", &own_x, &own_y,
                          &own_w, &own_h),
              4);
    ASSERT_EQ(std::sscanf(run.output.c_str() + bubble_at, "[Driver] scene: bubble %d,%d %dx%d", &x, &y, &w, &h), 4);
    // A second search starting one character after the first hit must find nothing, which makes
    // this the only bubble reported.
    EXPECT_EQ(run.output.find("[Driver] scene: bubble ", bubble_at + 1), std::string::npos) << run.output;
    // The bubble's centre must lie in the half-open range from own_x to own_x + own_w. For a box
    // at x 100 that is 40 wide, the centre may be 100 to 139. The last row of the bubble must also
    // end above the character's top edge.
    EXPECT_GE(x + w / 2, own_x) << run.output;
    EXPECT_LT(x + w / 2, own_x + own_w) << run.output;
    EXPECT_LT(y + h, own_y) << run.output;
    EXPECT_GT(w, 60) << run.output;

    ArgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(png, picture, error)) << error;
    // The size is settled before any rectangle is counted, since the positions below are meant for
    // a frame of 704 x 480.
    ASSERT_EQ(picture.width, 704u);
    ASSERT_EQ(picture.height, 480u);
    // The map view is covered with the map; nothing is drawn outside it.
    EXPECT_EQ(CountPixelsOtherThan(picture, {0, 0, 0, 255}, 14, 12, 472, 360), 472u * 360u);
    EXPECT_EQ(CountPixelsOtherThan(picture, {0, 0, 0, 255}, 0, 0, 704, 12), 0u);
    EXPECT_EQ(CountPixelsOtherThan(picture, {0, 0, 0, 255}, 486, 0, 218, 480), 0u);
}

// Where the driver says each name tag of its scene stands: the tag's box in the logical frame (the name's width
// centred on x and kept within 16..484, two pixels around it), by the id and name of its line.
std::vector<std::pair<std::string, SDL_Rect>> NameTagBoxes(const std::string& output) {
    std::vector<std::pair<std::string, SDL_Rect>> boxes;
    const std::string marker = "[Driver] scene: name ";
    for (std::size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
        // The search for "' at " starts at the marker, so it finds the end of the quoted name on
        // this line. The position of its quote serves twice: sscanf reads the numbers from it, and
        // the tag text is cut just behind it.
        const std::size_t numbers = output.find("' at ", at);
        int x = 0, y = 0, width = 0;
        // A tag whose place cannot be read is left out. A test that expects the tag then fails
        // because it is not in the list, with the output printed.
        if (numbers == std::string::npos ||
            std::sscanf(output.c_str() + numbers, "' at %d,%d width %d", &x, &y, &width) != 3) {
            continue;
        }
        // With width 60, x = 30 gives 0 and is moved to 16, and x = 480 gives 450 and is moved to
        // 424, so the name ends at 484. The inner max keeps the upper bound from falling below 16
        // for names wider than 468, because std::clamp requires its low bound not to exceed its
        // high one.
        const int left = std::clamp(x - width / 2, 16, std::max(484 - width, 16));
        // The text runs from behind the marker through the closing quote, for example
        // id=0xC0000011 'Serigala Abu'. The width of width + 5 is two pixels on each side of the
        // columns left to left + width.
        boxes.emplace_back(output.substr(at + marker.size(), numbers + 1 - at - marker.size()),
                           SDL_Rect{left - 2, y - 2, width + 5, 15});
    }
    return boxes;
}

// The names over the scene: the three NPC creatures of the script in green and the own name, its title in front,
// in the yellow of a group member (the script lists it in its group), each drawn where its tag stands.
TEST(SessionDriver, TheSceneNamesTheCreaturesInGreenAndTheOwnCharacter) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const std::filesystem::path png = folder / "names.png";
    const ProgramRun run = Drive(server, folder / "maps",
                                 {"--steps", "0", "--data-root", Text(SampleDataFolder()), "--scene-png", Text(png)});
    ASSERT_EQ(run.code, 0) << run.output;
    ArgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(png, picture, error)) << error;
    // The pixel loop below steps from row to row by 704, so any other width would make it read the
    // wrong pixels.
    ASSERT_EQ(picture.width, 704u);

    const auto boxes = NameTagBoxes(run.output);
    struct Expected {
        const char* tag;
        std::uint32_t argb;
    };
    // The tags hold id and name together, so the right name on the wrong entity is not accepted.
    // The own tag also includes the title in front, as the box covers both.
    for (const Expected& name :
         {Expected{"id=0xC0000011 'Serigala Abu'", 0xFF60E070u}, Expected{"id=0xC0000012 'Kelinci Liar'", 0xFF60E070u},
          Expected{"id=0xC0000013 'Penjaga Desa'", 0xFF60E070u},
          Expected{"id=0x00001001 'Ksatria Muda ana'", 0xFFFFE040u}}) {
        SCOPED_TRACE(name.tag);
        // Exact comparison of the whole tag. The ASSERT after it guards the iterator, which must
        // not be dereferenced at the end of the list.
        const auto found =
            std::find_if(boxes.begin(), boxes.end(), [&](const auto& box) { return box.first == name.tag; });
        ASSERT_NE(found, boxes.end()) << run.output;
        const SDL_Rect& box = found->second;
        std::uint64_t lit = 0;
        // Names stay below the interface frame's top band (rows 0 to 69), which covers the top of the map view.
        for (int row = std::max(box.y, 70); row < std::min(box.y + box.h, 372); ++row) {
            for (int column = std::max(box.x, 14); column < std::min(box.x + box.w, 486); ++column) {
                // Counts exact matches of the text colour, opaque alpha included. Blended or
                // shadow pixels do not count, which is why the expectation asks for more than 20
                // pixels and not for a full area.
                lit += picture.pixels[static_cast<std::size_t>(row) * 704 + column] == name.argb ? 1 : 0;
            }
        }
        // A box at y = 55 ends at 70 and lies wholly under the band; the loop then has no rows to
        // visit and the count is 0. A box at y = 60 ends at 75, so its rows 70 to 74 are counted
        // and the name must show there.
        if (box.y + box.h <= 70) {
            EXPECT_EQ(lit, 0u) << box.x << "," << box.y;
        } else {
            EXPECT_GT(lit, 20u) << box.x << "," << box.y;
        }
    }
}

// Pixels of the rectangle that differ from the frame's clear colour (8, 10, 14).
std::uint64_t Drawn(const ArgbImage& picture, int left, int top, int width, int height) {
    // Alpha 255 is part of the colour compared. The rectangle is given as left, top, width and
    // height, so the last two are sizes and not the opposite corner.
    return CountPixelsOtherThan(picture, {8, 10, 14, 255}, left, top, width, height);
}

TEST(SessionDriver, TheGameScreensInterfaceIsDrawnIntoAPng) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const std::filesystem::path png = folder / "hud.png";
    // The scene picture drawn first releases the interface's textures and fonts with its renderer.
    const ProgramRun run = Drive(server, folder / "maps",
                                 {"--steps", "1", "--do", "status", "--data-root", Text(SampleDataFolder()),
                                  "--scene-png", Text(folder / "scene.png"), "--png", Text(png)});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Driver] png: the game screen's interface written to " + Text(png)))
        << run.output;
    ArgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(png, picture, error)) << error;
    ASSERT_EQ(picture.width, 704u);
    ASSERT_EQ(picture.height, 480u);
    // The limits are well below the areas, so they tell a drawn element from an empty one without
    // fixing its exact pixels. Here the block has 193 x 96 = 18528 pixels, and more than half must
    // be drawn.
    EXPECT_GT(Drawn(picture, 498, 373, 193, 96), 10000u);  // the status block
    EXPECT_GT(Drawn(picture, 45, 371, 30, 19), 20u);       // parcel and mail (the status packet's flags 0x11)
    // The countdown's area ends at 133 + 175 = 308. The check of the text's right ends starts at
    // 310, so digits cannot stand in for missing text there.
    EXPECT_GT(Drawn(picture, 133, 10, 35 * 5, 70), 100u);  // the 30-second countdown
    EXPECT_GT(Drawn(picture, 213, 19, 221, 45), 100u);     // three lines of GUI text
    EXPECT_GT(Drawn(picture, 310, 19, 124, 45), 100u);     // their right ends, clear of the countdown
    // The three lines lie in rows 19 to 63. Rows 70 to 149 below them must keep the clear colour,
    // so a fourth line would be caught.
    EXPECT_EQ(Drawn(picture, 213, 70, 221, 80), 0u);       // and no more
    EXPECT_GT(Drawn(picture, 505, 306, 180, 62), 50u);     // notice lines
    EXPECT_GT(Drawn(picture, 340, 240, 24, 24), 20u);      // the cursor at the centre

    // A data folder whose world assets load but which has no interface archive: the driver does not start.
    const std::filesystem::path root = folder / "data";
    std::filesystem::create_directories(root / "client");
    // Rebuilds the sample data under the temporary folder, starting at the parent so that files
    // beside the data folder come along too. The iterator gives a folder before its contents, so
    // each target folder exists when a file is put into it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SampleDataFolder().parent_path())) {
        const std::filesystem::path inside = std::filesystem::relative(entry.path(), SampleDataFolder().parent_path());
        if (entry.is_directory()) {
            std::filesystem::create_directories(root / inside);
        } else if (entry.path() != SampleDataFolder() / "Xint.dat") {
            LinkOrCopyFile(entry.path(), root / inside);
        }
    }
    const ProgramRun missing =
        Drive(server, folder / "maps",
              {"--steps", "0", "--data-root", Text(root / "client"), "--png", Text(folder / "none.png")});
    EXPECT_EQ(missing.code, 1) << missing.output;
    EXPECT_TRUE(Contains(missing.output, "[Driver] GAGAL: ")) << missing.output;
    EXPECT_TRUE(Contains(missing.output, "Xint.dat")) << missing.output;
    // The failure must come before the login: without "logged in" in the output, the data folder
    // was checked before the session began.
    EXPECT_FALSE(Contains(missing.output, "logged in")) << missing.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "none.png"));

    // The parent folders do not exist, so the picture cannot be written. The data is complete
    // here, and the run must still end with 1 because its result is missing.
    const ProgramRun unwritable = Drive(server, folder / "maps",
                                        {"--steps", "0", "--data-root", Text(SampleDataFolder()), "--png",
                                         Text(folder / "no" / "such" / "folder" / "hud.png")});
    EXPECT_EQ(unwritable.code, 1) << unwritable.output;
    EXPECT_TRUE(Contains(unwritable.output, "[Driver] GAGAL: png: PNG tidak tertulis: ")) << unwritable.output;

    // --png without --data-root gives 2 and not 1: the driver keeps the exit code for unusable
    // arguments apart from the one for a run that failed.
    const ProgramRun no_root = Drive(server, folder / "maps", {"--png", Text(png)});
    EXPECT_EQ(no_root.code, 2) << no_root.output;
}

TEST(SessionDriver, TheSidePanelPageNamedIsDrawnForTheOwnCharacterOrTheShownProfile) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    // One row per run. The first two cases share the page and differ in whose data it shows, so
    // the expected line has to change with the profile flag alone.
    struct Case {
        bool profile;  // the sample player's profile is shown after the own status
        const char* page;
        const char* said;
    } cases[] = {
        {true, "equipments", "[Driver] page: equipments of profile 4099\n"},
        {false, "equipments", "[Driver] page: equipments of own character\n"},
        {false, "legends", "[Driver] page: legends of own character\n"},
    };
    for (const Case& c : cases) {
        // Both equipment cases write to the same file name. Each picture is read before the next
        // run replaces it, so the order inside the loop matters.
        const std::filesystem::path png = folder / (std::string(c.page) + ".png");
        std::vector<std::string> arguments = {"--steps", "0", "--do", "status"};
        // The profile step is added after the status step, so the own status has arrived before
        // the other player's profile is put on show.
        if (c.profile) arguments.insert(arguments.end(), {"--do", "profile"});
        arguments.insert(arguments.end(),
                         {"--data-root", Text(SampleDataFolder()), "--page", c.page, "--png", Text(png)});
        const ProgramRun run = Drive(server, folder / "maps", arguments);
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_TRUE(Contains(run.output, c.said)) << run.output;
        // The renewed spell is listed once, after the others; the profile step asks for the own status again, which
        // ends them.
        EXPECT_EQ(Contains(run.output,
                           "[Driver] page: spell \"Perisai Cahaya\" running\n[Driver] page: spell "
                           "\"Berkat Leluhur Para Penjaga Gerbang Timur\" running\n[Driver] page: "
                           "spell \"Racun Ular\" running\n"),
                  !c.profile)
            << run.output;
        ArgbImage picture;
        std::string error;
        ASSERT_TRUE(ReadPngPicture(png, picture, error)) << error;
        // The page area has 192 x 288 = 55296 pixels, of which more than 40000 must be drawn. Text
        // or a few icons on an empty panel would not reach that.
        EXPECT_GT(Drawn(picture, 498, 14, 192, 288), 40000u) << c.page;  // the page picture
    }

    // A picture path and a data folder are given, so the page name is what the driver has to
    // refuse. The run after it leaves out --png, and both must end with 2.
    const ProgramRun bad =
        Drive(server, folder / "maps", {"--page", "inventory", "--png", "x.png", "--data-root", "."});
    EXPECT_EQ(bad.code, 2) << bad.output;
    const ProgramRun without_png = Drive(server, folder / "maps", {"--page", "items"});
    EXPECT_EQ(without_png.code, 2) << without_png.output;
}

TEST(SessionDriver, AMailWrittenToOneselfComesBackInTheMailbox) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const ProgramRun run =
        Drive(server, folder / "maps", {"--steps", "0", "--do", "mail-send", "--data-root", Text(SampleDataFolder())});
    ASSERT_EQ(run.code, 0) << run.output;
    // The two text lines have 25 and 27 characters, which with one line break gives the 53 bytes
    // reported. Reading the post back as two lines shows that the break survived the way to the
    // server and back.
    for (const char* line : {
             "[Driver] mail-send: sent \"Catatan untuk diri sendiri\" to \"ana\", 53 bytes\n",
             "[Driver] mail-send: the mailbox lists mail 6 \"Catatan untuk diri sendiri\" from \"ana\", mark 143\n",
             "[Driver] mail-send: kind 6 post 6 \"Catatan untuk diri sendiri\" by \"ana\" on 12/14, 2 lines\n",
             "[Driver] mail-send: | Jangan lupa membawa obat.\n",
             "[Driver] mail-send: | Sampai jumpa di balai kota.\n",
         }) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
    // The server's own record that the mail was stored, beside what the driver read from the
    // mailbox.
    const std::string log = TempFolder::Read(folder / "server.log");
    EXPECT_TRUE(Contains(log, "[map] boards: mail 6 to \"ana\" kept")) << log;
}

TEST(SessionDriver, BoardsArePagedToTheEndAndAMailIsReadAndDeleted) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const std::filesystem::path png = folder / "mail.png";
    const ProgramRun run = Drive(server, folder / "maps",
                                 {"--steps", "0", "--do", "boards", "--do", "mail", "--data-root",
                                  Text(SampleDataFolder()), "--png", Text(png)});
    ASSERT_EQ(run.code, 0) << run.output;
    // The board holds 60 posts in pages of 20. Two requests bring the rows from 20 to 60, and the
    // third finds no more and ends the paging, hence three requests for 60 rows.
    for (const char* line : {
             "[Driver] boards: board list of 2 boards\n",
             "[Driver] boards: row 8 mark 143 0/0 \"\" \"Acara\"\n",
             "[Driver] boards: board 7 \"Pembaharuan\" opened with 20 rows, rights 0\n",
             "[Driver] boards: 60 rows after 3 next-page requests, at most one in flight\n",
             "[Driver] boards: row 1 mark 0 1/1 \"Tavri\" \"Pembaharuan 1\"\n",
             "[Driver] boards: kind 3 post 1 \"Pembaharuan 1\" by \"Tavri\" on 1/1, 11 lines\n",
             "[Driver] boards: | Baris ini diawali tab, yang menjadi spasi.\n",
             "[Driver] mail: kind 6 post 5 \"Undangan\" by \"Tetua\" on 12/13, 1 lines\n",
             "[Driver] mail: mail 5 is read now\n",
             "[Driver] mail: mail 1 deleted; the mailbox holds 4 mails\n",
             "[Driver] mail: row 5 mark 0 12/13 \"Tetua\" \"Undangan\"\n",
         }) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
    // The first and the last occurrence of row 60 are at the same place, so the row is not listed
    // again when the request after the last full page brings nothing new.
    EXPECT_EQ(run.output.find("[Driver] boards: row 60 "), run.output.rfind("[Driver] boards: row 60 "))
        << "a post listed twice";
    const std::string log = TempFolder::Read(folder / "server.log");
    // The page from row 60 is the request that finds the end. One from row 80 would mean that the
    // driver went on after a page without new rows.
    EXPECT_TRUE(Contains(log, "[map] boards: board 7 page from row 60")) << log;
    EXPECT_FALSE(Contains(log, "[map] boards: board 7 page from row 80")) << log;
    // The mailbox is addressed as board 0, so the driver's "mail 1 deleted" appears in the
    // server's log as post 1 of that board.
    EXPECT_TRUE(Contains(log, "[map] boards: board 0 post 1 deleted")) << log;

    ArgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(png, picture, error)) << error;
    // The mailbox at its default place with its first row selected, four rows and nothing under them.
    EXPECT_EQ(CountPixelsOtherThan(picture, {238, 223, 140, 255}, 129 + 200, 57 + 71, 100, 1), 0u);
    EXPECT_GT(CountPixelsOtherThan(picture, {238, 223, 140, 255}, 129 + 36, 57 + 72 + 14 * 3, 300, 12), 100u);
    // Takes the list's background from the sixth row's place, at y = 57 + 72 + 70 = 199, so the
    // test needs no fixed background colour.
    const std::uint32_t empty = picture.pixels[std::size_t{57 + 72 + 14 * 5} * 704 + 129 + 200];
    // The fifth row's place, at y = 185, must match that sample in each pixel. Four mails remain
    // after the deletion, so a leftover fifth row would show here as text. The shifts take red,
    // green and blue out of the ARGB value.
    EXPECT_EQ(CountPixelsOtherThan(picture,
                                   {static_cast<std::uint8_t>(empty >> 16), static_cast<std::uint8_t>(empty >> 8),
                                    static_cast<std::uint8_t>(empty), 255},
                                   129 + 40, 57 + 72 + 14 * 4, 300, 12),
              0u);
}

TEST(SessionDriver, TheGuardsMenuLeadsToItsBuyListAndARowIsBought) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const std::filesystem::path png = folder / "npc.png";
    const ProgramRun run =
        Drive(server, folder / "maps",
              {"--steps", "0", "--do", "npc", "--data-root", Text(SampleDataFolder()), "--png", Text(png)});
    ASSERT_EQ(run.code, 0) << run.output;
    // The sent bytes c0 00 00 13 have the same digits as the id 0xC0000013, under which the names
    // test finds Penjaga Desa. The answer is thus tied to the guard who opened the menu.
    for (const char* line : {
             "[Driver] npc: chose \"Beli\"\n",
             "[Driver] npc: sent 0x39 with 7 bytes: 01 c0 00 00 13 00 01\n",
             "[Driver] npc: buy list of 60 rows, portrait character; row 2 \"Barang 3\" price 225: Barang nomor 3 "
             "dari gudang penjaga.\n",
         }) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
    ArgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(png, picture, error)) << error;
    // The buy list at its default place (135, 54): its third row selected, the second not.
    EXPECT_EQ(CountPixelsOtherThan(picture, {238, 223, 140, 255}, 135 + 35 + 120, 54 + 139 + 48 + 1, 40, 1), 0u);
    EXPECT_GT(CountPixelsOtherThan(picture, {238, 223, 140, 255}, 135 + 35 + 120, 54 + 139 + 24 + 1, 40, 1), 0u);

    // A second session without a picture, this time going on to the purchase. The buy step builds
    // on the list that the npc step opened, so the two are given together and in this order.
    const ProgramRun buy = Drive(server, folder / "maps", {"--steps", "0", "--do", "npc", "--do", "npc-buy"});
    ASSERT_EQ(buy.code, 0) << buy.output;
    EXPECT_TRUE(Contains(buy.output, "[Driver] npc-buy: opened \"Barang 3\"\n")) << buy.output;
    // The buy is the last thing the driver sends, and nothing answers it: the server logs it when it reads it.
    const std::string bought = "[map] npc answer 0x39: 02 02 c0 00 00 13 00 08 42 61 72 61 6e 67 20 33";
    // The driver can exit before the server has read its last message. Reading the file at once
    // could miss it, so the helper is given the text to wait for.
    const std::string log = AwaitServerLog(folder / "server.log", bought);
    EXPECT_TRUE(Contains(log, "[map] npc answer 0x39: 01 c0 00 00 13 00 01")) << log;
    EXPECT_TRUE(Contains(log, bought)) << log;

    // Without the npc step there is no open buy list. The step name itself is valid, so the run
    // starts and then fails with 1, not with the 2 of an unknown step.
    const ProgramRun alone = Drive(server, folder / "maps", {"--steps", "0", "--do", "npc-buy"});
    EXPECT_EQ(alone.code, 1) << alone.output;
}

TEST(SessionDriver, AnExchangeWithTheSamplePlayerAndAnItemMix) {
    TempFolder folder;
    ServerProgram server(folder, kWorldScript);
    const std::filesystem::path png = folder / "mix.png";
    const ProgramRun run = Drive(server, folder / "maps",
                                 {"--steps", "0", "--do", "exchange", "--do", "mix", "--data-root",
                                  Text(SampleDataFolder()), "--png", Text(png)});
    ASSERT_EQ(run.code, 0) << run.output;
    // The notices are matched by their opening words, since the entries stop before the closing
    // quote. The item lines are matched to the end, so the amounts are fixed.
    for (const char* line : {
             "[Driver] exchange: started with 4099 \"Sari\"\n",
             "[Driver] exchange: offered 5 of slot a; the window shows \"Ramuan Merah\"\n",
             "[Driver] exchange: offered 500 gold\n",
             "[Driver] exchange: ended with the pop-up \"Exchange completed.\"\n",
             "[Driver] exchange: notice \"Transaksi dengan Sari",
             "[Driver] mix: sent 2 ingredients: slot a x2, slot b x1\n",
             "[Driver] mix: slot a \"Ramuan Ungu\" x1\n",
             "[Driver] mix: slot b empty\n",
             "[Driver] mix: notice \"Kreasi berhasil",
         }) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
    const std::string log = TempFolder::Read(folder / "server.log");
    // The server counts slots from 1 where the driver uses letters: slot a is slot 1 and slot b is
    // slot 2. "Mix of 1x2 2x1" is therefore two of slot a and one of slot b.
    EXPECT_TRUE(Contains(log, "[map] exchange offer of slot 1 x5")) << log;
    EXPECT_TRUE(Contains(log, "[map] exchange offer of 500 gold")) << log;
    EXPECT_TRUE(Contains(log, "[map] exchange confirmed and completed")) << log;
    EXPECT_TRUE(Contains(log, "[map] mix of 1x2 2x1")) << log;
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(SessionDriver, AStepWhoseAnswerNeverComesFailsTheRun) {
    TempFolder folder;
    // The world without the player's own data and without the sample player.
    const std::string world = TempFolder::Read(kWorldScript);
    // Cuts the script at this entry and drops all that follows it. The refresh_end line is then
    // added back, so the login sequence still ends and the run gets as far as its step.
    const std::string bare = world.substr(0, world.find("after_login = sample_player"));
    ServerProgram server(folder, folder.Write("bare.script", bare + "after_login = refresh_end\n"));
    // The short timeout limits how long the test waits for an answer that will not come. The
    // message has to name the step, which tells this failure from an incomplete world.
    const ProgramRun status =
        Drive(server, folder / "maps", {"--steps", "0", "--timeout-ms", "1500", "--do", "status"});
    EXPECT_EQ(status.code, 1) << status.output;
    EXPECT_TRUE(Contains(status.output, "[Driver] GAGAL: status: item dan status sendiri belum diterima"))
        << status.output;
    const ProgramRun profile =
        Drive(server, folder / "maps", {"--steps", "0", "--timeout-ms", "1500", "--do", "profile"});
    EXPECT_EQ(profile.code, 1) << profile.output;
    EXPECT_TRUE(Contains(profile.output, "[Driver] GAGAL: profile: profil 4099 tidak datang")) << profile.output;

    // A step name that the driver does not know is refused with 2, unlike a known step that fails,
    // which gives 1.
    const ProgramRun unknown = Drive(server, folder / "maps", {"--do", "terbang"});
    EXPECT_EQ(unknown.code, 2) << unknown.output;
}

TEST(SessionDriver, ARunThatCannotFinishExitsWithOne) {
    TempFolder folder;
    const std::filesystem::path refusing =
        folder.Write("refuse.script", "[login]\nresult = reject 5 Password salah.\n");
    {
        // The inner scope destroys this server before the second one is created in the same
        // folder. The login is refused, and the server's own words must appear in the driver's
        // message.
        ServerProgram server(folder, refusing);
        const ProgramRun run = Drive(server, folder / "maps", {"--timeout-ms", "3000"});
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_TRUE(Contains(run.output, "[Driver] GAGAL: log in: Password salah.")) << run.output;
    }
    // A map without the own character never completes the world.
    std::filesystem::remove(folder / "ready");
    ServerProgram server(folder, folder.Write("bare.script", "[map]\nafter_login = map_info\n"));
    const ProgramRun run = Drive(server, folder / "maps", {"--timeout-ms", "500"});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Driver] GAGAL: map dan dunia tidak lengkap")) << run.output;

    // Calls the program directly, because Drive would add the server, the login and the maps
    // folder. With a port alone the arguments are incomplete and the exit code must be 2.
    const ProgramRun usage = RunProgram(kDriver, {"--port", "1"});
    EXPECT_EQ(usage.code, 2) << usage.output;
}

}  // namespace

// It stands outside the unnamed namespace but in the same source file, so NameTagBoxes and Drive
// remain reachable from it.
TEST(SessionDriver, TheScenePictureShowsRainDarknessAndTheEffects) {
    TempFolder folder;
    ServerProgram server(folder, CheckoutFolder() / "tools/test-server/overlays.script");
    const std::filesystem::path png = folder / "overlays.png";
    const ProgramRun run = Drive(server, folder / "maps",
                                 {"--steps", "0", "--data-root", Text(SampleDataFolder()), "--scene-png", Text(png)});
    ASSERT_EQ(run.code, 0) << run.output;
    // Confirms that the effects were in the scene. The brightness checks below would pass without
    // them.
    EXPECT_TRUE(Contains(run.output, "effects=2")) << run.output;

    ArgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(png, picture, error)) << error;
    ASSERT_EQ(picture.width, 704u);
    // Darkened at 20 per cent: black at alpha 204 over everything the view shows, so no channel of it rises above
    // a fifth of full light, and yet the view is not black.
    // The name tags lie over the darkness.
    const auto boxes = NameTagBoxes(run.output);
    // SDL_PointInRect includes the left and top edges and excludes the right and bottom ones. The
    // tags are skipped because their full-strength text would push the brightest value far over
    // the limit.
    const auto under_name = [&](int x, int y) {
        const SDL_Point point{x, y};
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const auto& box) { return SDL_PointInRect(&point, &box.second) == SDL_TRUE; });
    };
    std::uint32_t brightest = 0;
    std::uint64_t sum = 0;
    for (int y = 12; y < 372; ++y) {
        for (int x = 14; x < 486; ++x) {
            if (under_name(x, y)) continue;
            const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * 704 + x];
            // Takes the strongest of red, green and blue, so a pure blue pixel counts as much as a
            // white one. Alpha is left out, since it would be 255 throughout an opaque picture.
            const std::uint32_t channel = std::max({(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF});
            brightest = std::max(brightest, channel);
            sum += channel;
        }
    }
    EXPECT_GT(sum, 0u);
    // Black at alpha 204 leaves 255 - 204 = 51 of a full channel of 255. The limit of 52 allows
    // one step for rounding, so an undarkened bright pixel fails.
    EXPECT_LE(brightest, 52u);
    // The strip above the map view stays pure black, so rain and effects must be clipped to the
    // view at its top edge.
    EXPECT_EQ(CountPixelsOtherThan(picture, {0, 0, 0, 255}, 0, 0, 704, 12), 0u);
}
