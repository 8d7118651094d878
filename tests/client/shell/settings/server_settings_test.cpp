/*
 * Checks the rules for the server address, from single host names and ports up to whole server.ini
 * files. The strict path builds on NormalizeHostName and ParsePortText style rules and either
 * fills a ServerSettings completely or refuses with one fixed text and leaves it alone. The
 * lenient path instead writes what it can read straight into the command line options, and may
 * have changed some of them even when it returns false. File tests run in a temporary folder.
 */
#include "client/shell/settings/server_settings.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The refusal text is compared in full, so a change to the wording in the program has to be made
// here too.
constexpr const char* kInvalid = "Konfigurasi server.ini tidak valid. Periksa IP/domain dan port (1-65535).";

// The name is trimmed, lowercased and rewritten in place. Anything made of digits and dots must be
// a full IPv4 address: its parts are read as decimal, so 010 becomes 10 and not octal 8, and 0255
// is refused for its fourth digit. A name label may have 63 characters but not 64, and IPv6 is
// accepted without brackets or a zone suffix.
TEST(HostNames, NormalizeOrRefuse) {
    struct Case {
        std::string in;
        bool ok;
        std::string out;
    } cases[] = {
        {" Example.COM\t", true, "example.com"},
        {"010.001.000.001", true, "10.1.0.1"},
        {"1.2.3", false, ""},
        {"1.2.3.4.", false, ""},
        {"1.2.3.4.5", false, ""},
        {"1..3.4", false, ""},
        {"256.1.1.1", false, ""},
        {"1.2.3.0255", false, ""},
        {"::1", true, "::1"},
        {"FE80::AbCd", true, "fe80::abcd"},
        {"fe80::1%3", false, ""},
        {"[::1]", false, ""},
        {"1:2", false, ""},
        {"my_server", false, ""},
        {"-abc.com", false, ""},
        {"abc-.com", false, ""},
        {"a-b.example", true, "a-b.example"},
        {std::string(63, 'a') + ".com", true, std::string(63, 'a') + ".com"},
        {std::string(64, 'a') + ".com", false, ""},
        {"example.com.", false, ""},
        {"exa mple.com", false, ""},
        {std::string(254, 'a'), false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string host = c.in;
        EXPECT_EQ(NormalizeHostName(host, false), c.ok) << c.in;
        // The output is compared only for accepted names. What the string holds after a refusal is
        // left open here.
        if (c.ok) {
            EXPECT_EQ(host, c.out) << c.in;
        }
    }
    // Trimming comes before the empty check, so blanks alone count as empty and pass when empty is
    // allowed.
    std::string empty = "  ";
    EXPECT_TRUE(NormalizeHostName(empty, true));
    EXPECT_EQ(empty, "");
}

TEST(Ports, StrictDigitsAndRange) {
    struct Case {
        const char* text;
        bool allow_zero;
        bool ok;
        std::uint32_t value;
    } cases[] = {{"2000", false, true, 2000},
                 {"0", false, false, 0},
                 {"0", true, true, 0},
                 {"65535", false, true, 65535},
                 {"65536", false, false, 0},
                 {"0000002000", false, true, 2000},
                 {"00000002000", false, false, 0},
                 {"+1", false, false, 0},
                 {"", true, false, 0},
                 {"12 ", false, false, 0},
                 {"99999999999999", false, false, 0}};
    for (const Case& c : cases) {
        // The 7 is a marker: a refused text must leave the caller's value as it was. Length counts
        // as well as size, since 2000 padded with zeros to ten digits passes and to eleven digits
        // fails.
        std::uint32_t value = 7;
        EXPECT_EQ(ParsePortText(c.text, c.allow_zero, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 7u) << c.text;
    }
}

TEST(ServerIniStrict, ParsesAValidFile) {
    ServerSettings s;
    // Starts non-empty to show that a successful parse clears an old error.
    std::string error = "x";
    // One text covers a byte order mark, a comment line, a trailing comment, a CRLF ending, a
    // blank line and spaces around key and value.
    ASSERT_TRUE(ParseServerIni("\xEF\xBB\xBF; comment\nhost = Example.COM  # main\r\n\n  port=2000\n", s, error));
    EXPECT_EQ(s.host, "example.com");
    EXPECT_EQ(s.port, 2000u);
    EXPECT_EQ(s.map_host, "");
    EXPECT_EQ(s.map_port, 0u);
    EXPECT_EQ(error, "");

    ASSERT_TRUE(ParseServerIni("HOST=10.0.0.1\nPort=1\nmap_host=\nmap_port=0\n", s, error));
    ASSERT_TRUE(ParseServerIni("host=::1\nport=2\nmap_host=Map.Example\nmap_port=2611", s, error));
    EXPECT_EQ(s.map_host, "map.example");
    EXPECT_EQ(s.map_port, 2611u);
}

TEST(ServerIniStrict, RefusesEveryViolationWithOneText) {
    const char* bad[] = {
        "host=a.com\nport=1\nport=2\n",    // repeated key
        "host=a.com\nport=1\njunk\n",      // no equals sign
        "host=a.com\nport=1\nserver=x\n",  // unknown key
        "port=1\n",                        // host missing
        "host=a.com\n",                    // port missing
        "host=a.com\nport=0\n",            // port 0
        "host=a.com\nport=65536\n",
        "host=a.com\nport=1\nmap_port=x\n",
        "host=a.com\nport=1\nmap_host=bad_host\n",
        "host=\nport=1\n",
    };
    for (const char* text : bad) {
        ServerSettings s;
        // The marker shows that a refusal does not leave a half-filled result, even where the host
        // line itself was good.
        s.host = "keep";
        std::string error;
        EXPECT_FALSE(ParseServerIni(text, s, error)) << text;
        EXPECT_EQ(error, kInvalid);
        EXPECT_EQ(s.host, "keep");
    }
    ServerSettings s;
    std::string error;
    // The explicit length carries the zero byte into the string. Without it the text would end
    // after port=1 and be a valid file. The 21 bytes are 18 for the two lines, the zero byte, the
    // x and the literal's own terminator.
    EXPECT_FALSE(ParseServerIni(std::string("host=a.com\nport=1\n\0x", 21), s, error));
}

TEST(ServerIniStrict, FileResults) {
    TempFolder dir;
    ServerSettings s;
    std::string error = "untouched";
    // The result is 0 for no file, 1 for settings read and 2 for a file that is refused. With 0
    // the error text is not touched.
    EXPECT_EQ(LoadServerIni(dir / "server.ini", s, error), 0);
    EXPECT_EQ(error, "untouched");

    // The two setting lines take 18 bytes, and a comment of # signs fills the rest. This makes
    // 8193 bytes, one over the limit, while the 8192 bytes below are still accepted.
    std::string big = "host=a.com\nport=1\n" + std::string(8193 - 18, '#');
    ASSERT_EQ(big.size(), 8193u);
    EXPECT_EQ(LoadServerIni(dir.Write("big.ini", big), s, error), 2);
    EXPECT_EQ(error, "server.ini tidak dapat dibaca atau lebih dari 8 KiB.");

    std::string exact = "host=a.com\nport=1\n" + std::string(8192 - 18, '#');
    EXPECT_EQ(LoadServerIni(dir.Write("exact.ini", exact), s, error), 1);

    EXPECT_EQ(LoadServerIni(dir.Write("bad.ini", "host=a.com\n"), s, error), 2);
    EXPECT_EQ(error, kInvalid);

    // What is no regular file holds no settings: it counts as missing, never as a file that stops the start.
    error = "untouched";
    fs::create_directory(dir / "folder.ini");
    EXPECT_EQ(LoadServerIni(dir / "folder.ini", s, error), 0);
#ifndef _WIN32
    // Opening a FIFO for reading normally waits for a writer, so a loader that opened it like a
    // plain file could hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    EXPECT_EQ(LoadServerIni(dir / "fifo.ini", s, error), 0);
#endif
    EXPECT_EQ(error, "untouched");
}

TEST(ServerIniLenient, AppliesWhatItUnderstands) {
    TempFolder dir;
    CommandLineOptions o;
    EXPECT_TRUE(ApplyServerIniOverrides(
        dir.Write("a.ini",
                  "junk line\nHost = first.example\nhost=second\nport=2000abc\nmap_host=m\nmap_port=-3\nx=1\n"),
        o));
    // The first host wins, the opposite of repeated options on the command line. The port is read
    // up to its first non-digit, and map_port is stored without a range check.
    EXPECT_EQ(o.server, "first.example");
    EXPECT_EQ(o.port, 2000);
    EXPECT_EQ(o.map_server, "m");
    EXPECT_EQ(o.map_port, -3);

    CommandLineOptions stops;
    // A port without digits ends the reading, so the host on the next line is not applied.
    EXPECT_FALSE(ApplyServerIniOverrides(dir.Write("b.ini", "port=abc\nhost=late\n"), stops));
    EXPECT_EQ(stops.server, "");

    CommandLineOptions kept;
    kept.server = "cmdline";
    EXPECT_TRUE(ApplyServerIniOverrides(dir.Write("c.ini", "host=file\nport=\n"), kept));
    // A server already given on the command line is kept over the file's host, and an empty port
    // value leaves the default.
    EXPECT_EQ(kept.server, "cmdline");
    EXPECT_EQ(kept.port, 2010);

    CommandLineOptions none;
    EXPECT_FALSE(ApplyServerIniOverrides(dir / "missing.ini", none));
    // Without a host the result is false, yet the port has already been stored, so false does not
    // mean that the options are unchanged.
    EXPECT_FALSE(ApplyServerIniOverrides(dir.Write("d.ini", "port=5\n"), none));
    EXPECT_EQ(none.port, 5);
}

}  // namespace
