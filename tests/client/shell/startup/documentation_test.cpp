// The documentation keeps up with the code: every option word the command-line parser knows is described in
// docs/command-line.md, and every relative link of the README and the reference pages reaches a file. A failure
// names what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "client/shell/startup/command_line.h"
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
