// The documentation keeps up with the code: every option word the command-line parser knows is described in
// docs/command-line.md with the range the parser keeps it in, every relative link of the README and the reference
// pages reaches a file, every settings file and exit code is in docs/files.md, every result line the client prints
// and every TAVRI_ environment variable it reads is in the pages, and every build setting is in docs/packaging.md.
// The code side is read from the sources, so a new file name, line or setting fails here until a page names it. A
// failure names what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "client/shell/settings/command_line.h"
#include "tests/support/build_folders.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceFolder = CheckoutFolder();

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The words that `text` never holds as a whole word: "--hd-pose" inside "--hd-pose-x" does not count.
std::vector<std::string_view> MissingWords(std::string_view text, const std::vector<std::string_view>& words) {
    std::vector<std::string_view> missing;
    for (const std::string_view word : words) {
        bool found = false;
        for (std::size_t at = text.find(word); at != std::string_view::npos && !found; at = text.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            found = (at == 0 || !IsWordCharacter(text[at - 1])) && (end == text.size() || !IsWordCharacter(text[end]));
        }
        if (!found) missing.push_back(word);
    }
    return missing;
}

// The targets of the inline links and pictures "[text](target)" and of the reference lines "[label]: target",
// outside fenced code blocks.
std::vector<std::string> LinkTargets(std::string_view markdown) {
    std::vector<std::string> targets;
    bool in_code = false;
    std::istringstream lines{std::string(markdown)};
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) {
            in_code = !in_code;
            continue;
        }
        if (in_code) continue;
        for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            const std::size_t end = line.find(')', at + 2);
            if (end == std::string::npos) break;
            std::string target = line.substr(at + 2, end - at - 2);
            if (const std::size_t blank = target.find(' '); blank != std::string::npos) target.resize(blank);
            targets.push_back(target);
        }
        if (line.rfind('[', 0) == 0) {
            const std::size_t close = line.find("]: ");
            if (close != std::string::npos) targets.push_back(line.substr(close + 3));
        }
    }
    return targets;
}

// The relative link targets of `markdown` (a file in `folder`) that name no existing file or folder; web
// addresses and links inside the page are left alone, and a "#part" after a file name is not part of the name.
std::vector<std::string> BrokenLinks(std::string_view markdown, const fs::path& folder) {
    std::vector<std::string> broken;
    for (const std::string& target : LinkTargets(markdown)) {
        if (target.empty() || target[0] == '#' || target.find("://") != std::string::npos ||
            target.rfind("mailto:", 0) == 0) {
            continue;
        }
        const std::string file = target.substr(0, target.find('#'));
        std::error_code ec;
        if (!fs::exists(folder / file, ec)) broken.push_back(target);
    }
    return broken;
}

std::vector<fs::path> DocumentationPages() {
    std::vector<fs::path> pages = {kSourceFolder / "README.md"};
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSourceFolder / "docs", ec)) {
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    }
    return pages;
}

std::string AllPagesText() {
    std::string text;
    for (const fs::path& page : DocumentationPages()) text += ReadText(page) + "\n";
    return text;
}

// The contents of the string literals of C++ source text, as written (escapes kept), outside comments and
// character literals.
std::vector<std::string> StringLiterals(std::string_view source) {
    std::vector<std::string> literals;
    std::size_t at = 0;
    // The end of the literal that opens at `open` with `quote`, past its closing quote.
    const auto literal_end = [&](std::size_t open, char quote) {
        std::size_t i = open + 1;
        while (i < source.size() && source[i] != quote && source[i] != '\n') i += source[i] == '\\' ? 2 : 1;
        return std::min(i + 1, source.size());
    };
    while (at < source.size()) {
        if (source.compare(at, 2, "//") == 0) {
            at = source.find('\n', at);
        } else if (source.compare(at, 2, "/*") == 0) {
            at = source.find("*/", at + 2);
            if (at != std::string_view::npos) at += 2;
        } else if (source[at] == '\'') {
            at = literal_end(at, '\'');
        } else if (source[at] == '"') {
            const std::size_t end = literal_end(at, '"');
            literals.emplace_back(source.substr(at + 1, end - at - 2));
            at = end;
        } else {
            ++at;
        }
    }
    return literals;
}

// The files below `folder` with one of `extensions`, leaving out the build trees and the folders in `skip` (paths
// relative to the checkout).
std::vector<fs::path> SourceFiles(const fs::path& folder, const std::vector<std::string_view>& extensions,
                                  const std::vector<std::string_view>& skip = {}) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string relative = fs::relative(path, kSourceFolder).generic_string();
        const std::string name = path.filename().string();
        if (it->is_directory()) {
            bool skipped = name == "build" || name == "out" || name.starts_with(".");
            for (const std::string_view folder_name : skip) skipped = skipped || relative == folder_name;
            if (skipped) it.disable_recursion_pending();
            continue;
        }
        for (const std::string_view extension : extensions) {
            if (name == extension || path.extension() == extension) files.push_back(path);
        }
    }
    return files;
}

std::set<std::string> LiteralsOfSources(const std::vector<std::string_view>& folders,
                                        const std::vector<std::string_view>& skip, bool (*wanted)(std::string_view)) {
    std::set<std::string> found;
    for (const std::string_view folder : folders) {
        for (const fs::path& file : SourceFiles(kSourceFolder / folder, {".cpp", ".h"}, skip)) {
            for (const std::string& literal : StringLiterals(ReadText(file))) {
                if (wanted(literal)) found.insert(literal);
            }
        }
    }
    return found;
}

bool IsResultWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

// The result line a literal starts with: upper-case words ending in OK or FAILED, followed by the literal's end,
// a colon or a line break ("NETWORK-PROBE OK: %s map=%d" gives "NETWORK-PROBE OK"); empty for any other literal.
std::string ResultLineStem(std::string_view literal) {
    if (literal.empty() || literal[0] < 'A' || literal[0] > 'Z') return {};
    for (const std::string_view verdict : {" OK", " FAILED"}) {
        for (std::size_t at = literal.find(verdict); at != std::string_view::npos; at = literal.find(verdict, at + 1)) {
            const std::size_t end = at + verdict.size();
            const std::string_view rest = literal.substr(end);
            if (!(rest.empty() || rest[0] == ':' || rest.starts_with("\\n"))) continue;
            bool upper = true;
            for (std::size_t i = 0; i < at; ++i) upper = upper && IsResultWordCharacter(literal[i]);
            if (upper) return std::string(literal.substr(0, end));
        }
    }
    return {};
}

// The numbers of the patcher's exit-code constants ("kExitNoSpace = 12,") in `header`.
std::vector<std::string> ExitCodeNumbers(std::string_view header) {
    std::vector<std::string> numbers;
    for (std::size_t at = header.find("kExit"); at != std::string_view::npos; at = header.find("kExit", at + 1)) {
        const std::size_t line_end = std::min(header.find('\n', at), header.size());
        const std::size_t equals = header.find('=', at);
        if (equals >= line_end) continue;
        std::size_t digit = header.find_first_not_of(' ', equals + 1);
        std::string number;
        while (digit < line_end && header[digit] >= '0' && header[digit] <= '9') number += header[digit++];
        if (!number.empty() && digit < line_end && (header[digit] == ',' || header[digit] == ';')) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

// The project's cache settings in a CMake file: `option(TAVRI_X ...)`, `set(TAVRI_X ... CACHE ...)` and
// `find_program(TAVRI_X ...)`.
std::vector<std::string> CacheSettings(std::string_view cmake) {
    std::vector<std::string> settings;
    for (const std::string_view command : {"option(", "set(", "find_program("}) {
        for (std::size_t at = cmake.find(command); at != std::string_view::npos; at = cmake.find(command, at + 1)) {
            if (at > 0 && (IsWordCharacter(cmake[at - 1]))) continue;
            const std::size_t open = at + command.size();
            const std::size_t close = cmake.find(')', open);
            const std::string_view body = cmake.substr(open, close - open);
            if (!body.starts_with("TAVRI_")) continue;
            if (command == "set(" && body.find(" CACHE ") == std::string_view::npos) continue;
            std::size_t name_end = 0;
            while (name_end < body.size() && IsWordCharacter(body[name_end])) ++name_end;
            settings.emplace_back(body.substr(0, name_end));
        }
    }
    return settings;
}

struct OptionRange {
    std::string word;
    int low = 0;
    int high = 0;
    bool operator==(const OptionRange&) const = default;
};

// The rows of the option tables whose value column names a range: "| `--word` | 0 to 255 | ...".
std::vector<OptionRange> DocumentedRanges(std::string_view page) {
    std::vector<OptionRange> ranges;
    std::istringstream lines{std::string(page)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("| `--")) continue;
        const std::size_t word_end = line.find('`', 3);
        const std::size_t value_start = line.find("| ", word_end);
        if (word_end == std::string::npos || value_start == std::string::npos) continue;
        const std::size_t value_end = line.find(" |", value_start + 2);
        std::istringstream value(line.substr(value_start + 2, value_end - value_start - 2));
        OptionRange range{line.substr(3, word_end - 3)};
        std::string to;
        std::string rest;
        if (value >> range.low >> to >> range.high && to == "to" && !(value >> rest)) ranges.push_back(range);
    }
    return ranges;
}

CommandLineOptions ParseOne(const std::string& word, long long value) {
    const std::string text = std::to_string(value);
    const char* const argv[] = {"Tavri Classic", word.c_str(), text.c_str()};
    return ParseCommandLine(3, argv);
}

TEST(Documentation, CommandLinePageDescribesEveryOptionWord) {
    const fs::path page = kSourceFolder / "docs" / "command-line.md";
    const std::string text = ReadText(page);
    ASSERT_FALSE(text.empty()) << page << " is missing or empty";
    for (const std::string_view word : MissingWords(text, CommandLineOptionWords())) {
        ADD_FAILURE() << "docs/command-line.md does not describe the option " << word;
    }
}

TEST(Documentation, EveryRelativeLinkReachesAFile) {
    const std::vector<fs::path> pages = DocumentationPages();
    ASSERT_GT(pages.size(), 1u) << "no reference pages in " << kSourceFolder / "docs";
    for (const fs::path& page : pages) {
        const std::string text = ReadText(page);
        ASSERT_FALSE(text.empty()) << page << " is missing or empty";
        for (const std::string& target : BrokenLinks(text, page.parent_path())) {
            ADD_FAILURE() << fs::relative(page, kSourceFolder).generic_string() << " links to " << target
                          << ", which does not exist";
        }
    }
}

// A number outside the range of an option's value column is moved to the nearest end of it, and the option takes
// the numbers inside.
TEST(Documentation, CommandLineRangesAreTheParsersRanges) {
    const std::vector<OptionRange> ranges = DocumentedRanges(ReadText(kSourceFolder / "docs" / "command-line.md"));
    ASSERT_GT(ranges.size(), 10u) << "no ranges found in the option tables";
    for (const OptionRange& range : ranges) {
        EXPECT_TRUE(ParseOne(range.word, range.low - 1LL) == ParseOne(range.word, range.low))
            << range.word << ": " << range.low - 1LL << " is not moved to " << range.low;
        EXPECT_TRUE(ParseOne(range.word, range.high + 1LL) == ParseOne(range.word, range.high))
            << range.word << ": " << range.high + 1LL << " is not moved to " << range.high;
        EXPECT_FALSE(ParseOne(range.word, range.low) == ParseOne(range.word, range.high))
            << range.word << " does not take the numbers of its range";
    }
}

TEST(Documentation, FilesPageNamesEverySettingsFile) {
    const std::string page = ReadText(kSourceFolder / "docs" / "files.md");
    // The self-test's own files are scratch files in a private folder.
    const std::set<std::string> names =
        LiteralsOfSources({"client", "common", "platform", "patcher", "installer"}, {"client/selftest"},
                          [](std::string_view literal) { return literal.size() > 4 && literal.ends_with(".ini"); });
    ASSERT_GE(names.size(), 5u) << "no settings file names found in the sources";
    for (const std::string_view name : MissingWords(page, {names.begin(), names.end()})) {
        ADD_FAILURE() << "docs/files.md does not name the settings file " << name;
    }
}

TEST(Documentation, FilesPageListsEveryExitCodeOfThePatcher) {
    const std::string page = ReadText(kSourceFolder / "docs" / "files.md");
    const std::size_t start = page.find("Exit codes:");
    ASSERT_NE(start, std::string::npos) << "docs/files.md has no \"Exit codes:\" paragraph";
    const std::string paragraph = page.substr(start, page.find("\n\n", start) - start);
    std::vector<std::string> numbers;
    for (const fs::path& header : SourceFiles(kSourceFolder / "patcher", {".h"})) {
        for (std::string& number : ExitCodeNumbers(ReadText(header))) numbers.push_back(std::move(number));
    }
    ASSERT_GE(numbers.size(), 10u) << "no exit codes found in patcher/";
    for (const std::string_view number : MissingWords(paragraph, {numbers.begin(), numbers.end()})) {
        ADD_FAILURE() << "the exit codes of docs/files.md leave out " << number;
    }
}

// A scripted check's failure prints its line with FAILED in place of OK, which the pages say once for all; the
// capture lines are each named in docs/preview-pages.md.
TEST(Documentation, PagesQuoteEveryResultLineOfTheClient) {
    const std::string pages = AllPagesText();
    const std::string preview = ReadText(kSourceFolder / "docs" / "preview-pages.md");
    const std::set<std::string> lines =
        LiteralsOfSources({"client"}, {}, [](std::string_view literal) { return !ResultLineStem(literal).empty(); });
    std::set<std::string> stems;
    for (const std::string& line : lines) stems.insert(ResultLineStem(line));
    ASSERT_GE(stems.size(), 10u) << "no result lines found in client/";
    for (const std::string& stem : stems) {
        if (stem.find("CAPTURE") != std::string::npos) {
            EXPECT_NE(preview.find('"' + stem), std::string::npos) << "docs/preview-pages.md does not quote " << stem;
            continue;
        }
        const std::string ok = stem.ends_with(" FAILED") ? stem.substr(0, stem.size() - 6) + "OK" : stem;
        EXPECT_TRUE(pages.find('"' + stem) != std::string::npos || pages.find('"' + ok) != std::string::npos)
            << "no page quotes the line " << stem;
    }
}

TEST(Documentation, PagesNameEveryEnvironmentVariableOfThePrograms) {
    const std::string pages = AllPagesText();
    const std::set<std::string> names =
        LiteralsOfSources({"client", "common", "platform", "patcher", "installer"}, {}, [](std::string_view literal) {
            return literal.starts_with("TAVRI_") &&
                   literal.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string_view::npos;
        });
    ASSERT_GE(names.size(), 2u) << "no TAVRI_ environment variables found in the sources";
    for (const std::string_view name : MissingWords(pages, {names.begin(), names.end()})) {
        ADD_FAILURE() << "no page names the environment variable " << name;
    }
}

TEST(Documentation, PackagingPageNamesEveryBuildSetting) {
    const std::string page = ReadText(kSourceFolder / "docs" / "packaging.md");
    ASSERT_FALSE(page.empty()) << "docs/packaging.md is missing or empty";
    std::vector<std::string> settings;
    for (const fs::path& file : SourceFiles(kSourceFolder, {"CMakeLists.txt", ".cmake"})) {
        for (std::string& setting : CacheSettings(ReadText(file))) settings.push_back(std::move(setting));
    }
    ASSERT_GE(settings.size(), 5u) << "no cache settings found in the CMake files";
    for (const std::string_view setting : MissingWords(page, {settings.begin(), settings.end()})) {
        ADD_FAILURE() << "docs/packaging.md does not describe the build setting " << setting;
    }
}

// The readers of the code and of the pages, on small texts where each one's fault would show.
TEST(Documentation, ReadersFindWhatTheChecksCompare) {
    const std::string source =
        "// a comment's \"quoted.ini\" and apostrophe\n"
        "const char* a = \"server.ini\"; char q = '\"'; /* \"gone.ini\" */\n"
        "Print(\"NETWORK-PROBE OK: %s\\n\"); Print(std::string(\"LOGOUT MUSIC \") + \"OK\");\n"
        "Print(\"HD ASSET VALIDATION FAILED\\n\", \"Escaped \\\" quote\");\n";
    EXPECT_EQ(StringLiterals(source),
              (std::vector<std::string>{"server.ini", "NETWORK-PROBE OK: %s\\n", "LOGOUT MUSIC ", "OK",
                                        "HD ASSET VALIDATION FAILED\\n", "Escaped \\\" quote"}));
    EXPECT_EQ(ResultLineStem("NETWORK-PROBE OK: %s\\n"), "NETWORK-PROBE OK");
    EXPECT_EQ(ResultLineStem("HD ASSET VALIDATION FAILED\\n"), "HD ASSET VALIDATION FAILED");
    EXPECT_EQ(ResultLineStem("GRAPHICS WORLD OK"), "GRAPHICS WORLD OK");
    EXPECT_EQ(ResultLineStem("LOOKED OKAY"), "");
    EXPECT_EQ(ResultLineStem("Selesai OK"), "");

    EXPECT_EQ(ExitCodeNumbers("    kExitOk = 0,\n    kExitNoSpace = 12,\ninline constexpr int kExitWindowFailed = 1;\n"
                              "// kExitOk means = 0 here\n"),
              (std::vector<std::string>{"0", "12", "1"}));
    EXPECT_EQ(CacheSettings("option(TAVRI_WERROR \"x\" OFF)\nset(TAVRI_FOLDERS a b)\n"
                            "set(TAVRI_FONT \"/f.ttf\" CACHE FILEPATH \"y\")\nfind_program(TAVRI_LLD ld.lld)\n"
                            "set(OTHER 1 CACHE STRING \"z\")\n"),
              (std::vector<std::string>{"TAVRI_WERROR", "TAVRI_FONT", "TAVRI_LLD"}));
    EXPECT_EQ(DocumentedRanges("| `--a` | 0 to 255 | 0 | x |\n| `--b` | number | 0 | x |\n"
                               "| `--c` | -1 to 103 | -1 | x |\n| `--d` | 0 to 3, modulo 4 | 0 | x |\n"),
              (std::vector<OptionRange>{{"--a", 0, 255}, {"--c", -1, 103}}));
}

// The two checks themselves: they must name what is missing and pass over what is not.
TEST(Documentation, ChecksNameWhatIsMissing) {
    const std::string options = "| `--hd-pose-x N` | a longer word |\n| `--port N` | the port |\nsee --map.\n";
    EXPECT_EQ(MissingWords(options, {"--port", "--hd-pose", "--map", "--maps-root"}),
              (std::vector<std::string_view>{"--hd-pose", "--maps-root"}));

    const fs::path folder = kSourceFolder / "docs";
    const std::string links =
        "See [the files](files.md#logs) and ![a picture](images/none.png \"title\").\n"
        "[site](https://example.org/x.md), [here](#keys), [mail](mailto:a@b.c), [up](../README.md).\n"
        "```\n[not a link](gone.md)\n```\n"
        "[ref]: missing.md\n";
    EXPECT_EQ(BrokenLinks(links, folder), (std::vector<std::string>{"images/none.png", "missing.md"}));
}

}  // namespace
