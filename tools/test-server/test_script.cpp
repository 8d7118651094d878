/*
 * Turns a text of key = value lines into a TestServerScript. ParseTestServerScript walks the lines
 * once, keeps the current section and hands each pair to SetLoginKey or SetMapKey, which write
 * straight into the caller's script. The after_login steps are only collected on that walk;
 * CheckStep tries them in a second pass, when the map they are built from has its final values.
 * The first error ends the parse and leaves the script partly changed, so a caller should use the
 * script only after true.
 */
#include "tools/test-server/test_script.h"

#include <charconv>
#include <sstream>

#include "common/ascii_case.h"
#include "common/settings_text.h"
#include "platform/fs.h"
#include "tools/test-server/server_packets.h"

namespace {

// Splits at whitespace of any length, so an empty or blank text gives no words; callers test for
// that before they take words[0].
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Accepts the text only when the number fills it completely and lies in low..high, both ends
// included. Parsing goes through long long, so "70000" for a uint16_t is refused by the range
// instead of wrapping to 4464. "12x", "+5" and an empty text fail too. On failure value keeps what
// it had.
template <typename T>
bool ParseNumber(const std::string& text, T& value, T low, T high) {
    long long parsed = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (ec != std::errc() || ptr != end || parsed < static_cast<long long>(low) ||
        parsed > static_cast<long long>(high)) {
        return false;
    }
    value = static_cast<T>(parsed);
    return true;
}

// The rest of a line after its first n words, as written.
std::string RestAfterWords(const std::string& text, std::size_t n) {
    // Each round skips blanks and then one word. For "reject 7 Akun  diblokir" and n = 2, at moves
    // to 6 and then to 8, and the rest starts at 9: "Akun  diblokir", with its double blank, which
    // joining Words again would lose. A text that ends with its n-th word gives "".
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        at = text.find_first_not_of(" \t", at);
        at = text.find_first_of(" \t", at);
        if (at == std::string::npos) return "";
    }
    const std::size_t start = text.find_first_not_of(" \t", at);
    return start == std::string::npos ? "" : text.substr(start);
}

// Returns false for an unknown key as well as for a bad value; the caller reports both in the same
// way. The word count is part of each match, so "ok now" is refused and not read as "ok".
bool SetLoginKey(TestServerScript& script, const std::string& key, const std::string& value) {
    const std::vector<std::string> words = Words(value);
    const std::string first = words.empty() ? "" : words[0];
    if (key == "hello") {
        if (first == "ok" && words.size() == 1) {
            script.hello = HelloBehaviour::Ok;
        } else if (first == "reject-version" && words.size() == 2) {
            script.hello = HelloBehaviour::RejectVersion;
            // The behaviour is already stored when the number is checked. That does no harm,
            // because false ends the whole parse.
            return ParseNumber<std::uint16_t>(words[1], script.rejected_version, 0, 65535);
        } else if (first == "foreign" && words.size() == 1) {
            script.hello = HelloBehaviour::Foreign;
        } else if (first == "stall" && words.size() == 1) {
            script.hello = HelloBehaviour::Stall;
        } else if (first == "close-mid-frame" && words.size() == 1) {
            script.hello = HelloBehaviour::CloseMidFrame;
        } else if (first == "garbage" && words.size() == 2) {
            script.hello = HelloBehaviour::Garbage;
            return ParseNumber<std::size_t>(words[1], script.garbage_bytes, 1, 1 << 20);
        } else {
            return false;
        }
        return true;
    }
    if (key == "result") {
        if (first == "accept" && words.size() == 1) {
            script.accept_login = true;
            return true;
        }
        // The message may be missing: "reject 7" is accepted with an empty text, which replaces
        // the default message.
        if (first == "reject" && words.size() >= 2) {
            script.accept_login = false;
            script.reject_message = RestAfterWords(value, 2);
            return ParseNumber<std::uint8_t>(words[1], script.reject_code, 1, 255);
        }
        return false;
    }
    if (key == "message") {
        script.login_message = value;
        return value.size() <= 255;
    }
    if (key == "after_result") {
        if (value == "redirect")
            script.after_result = AfterLoginResult::Redirect;
        else if (value == "stall")
            script.after_result = AfterLoginResult::Stall;
        else if (value == "close")
            script.after_result = AfterLoginResult::Close;
        else
            return false;
        return true;
    }
    if (key == "redirect_host") {
        script.redirect_host = value;
        return words.size() == 1;
    }
    if (key == "redirect_port") {
        // Assigned for each value, so a later line with a number takes back an earlier
        // "unanswered". Port 0 passes the range and makes AnswerLogin announce the map server's
        // own port.
        script.redirect_unanswered = value == "unanswered";
        return script.redirect_unanswered || ParseNumber<std::uint16_t>(value, script.redirect_port, 0, 65535);
    }
    return false;
}

// Takes the line number only for after_login, whose steps are checked after the walk and must
// still be able to name their line.
bool SetMapKey(TestServerScript& script, const std::string& key, const std::string& value, int line) {
    if (key == "login") {
        if (value == "accept")
            script.accept_map_login = true;
        else if (value == "refuse")
            script.accept_map_login = false;
        else
            return false;
        return true;
    }
    if (key == "map_id") return ParseNumber<std::int32_t>(value, script.map.id, -32768, 32767);
    if (key == "width") return ParseNumber<int>(value, script.map.width, 1, 500);
    if (key == "height") return ParseNumber<int>(value, script.map.height, 1, 500);
    if (key == "title") {
        script.map.title = value;
        return value.size() <= 255;
    }
    if (key == "light") {
        // An empty value is a setting of its own here: it removes the light, while "light = 0"
        // stores a light of zero.
        if (value.empty()) {
            script.map.light.reset();
            return true;
        }
        std::uint16_t light = 0;
        if (!ParseNumber<std::uint16_t>(value, light, 0, 65535)) return false;
        script.map.light = light;
        return true;
    }
    if (key == "regions") {
        if (value == "answer")
            script.answer_regions = true;
        else if (value == "ignore")
            script.answer_regions = false;
        else
            return false;
        return true;
    }
    if (key == "heartbeat_ms") return ParseNumber<int>(value, script.heartbeat_ms, 0, 3600000);
    // An empty optional means that the key is not one of the market's, and the search goes on;
    // otherwise the bool inside is the verdict on the value.
    if (const std::optional<bool> market = SetTestMarketKey(script.market, key, value)) return *market;
    if (key == "after_login") {
        std::vector<std::string> words = Words(value);
        if (words.empty()) return false;
        // Only the first after_login line clears the list, which drops the default map_info step;
        // the later ones append. A script without such a line keeps the default.
        if (!script.after_login_given) script.after_login.clear();
        script.after_login_given = true;
        ScriptStep step{words[0], std::vector<std::string>(words.begin() + 1, words.end()), line};
        script.after_login.push_back(std::move(step));
        return true;
    }
    return false;
}

// Tries a step before the server runs it. ContinueAfterLogin converts the arguments of wait and
// garbage with std::stoull and std::stoul, without a check of its own, and relies on the ranges
// held here.
bool CheckStep(const TestServerScript& script, const ScriptStep& step, std::string& error) {
    std::size_t count = 0;
    if (step.name == "close" || step.name == "close-mid-frame") {
        if (step.args.empty()) return true;
        error = step.name + " takes no arguments";
        return false;
    }
    if (step.name == "garbage") {
        if (step.args.size() == 1 && ParseNumber<std::size_t>(step.args[0], count, 1, 1 << 20)) return true;
        error = "garbage takes a byte count";
        return false;
    }
    if (step.name == "flood") {
        FloodStep flood;
        return ParseFloodStep(step.args, flood, error);
    }
    if (step.name == "wait") {
        if (step.args.size() == 1 && ParseNumber<std::size_t>(step.args[0], count, 1, 600000)) return true;
        error = "wait takes milliseconds (1 to 600000)";
        return false;
    }
    // A named packet is checked by building it once and throwing the result away, so a wrong name
    // or argument shows at load time and not in the middle of a session.
    std::vector<ServerPacket> packets;
    return BuildNamedPackets(script, step, packets, error);
}

}  // namespace

bool ParseTestServerScript(const std::string& text, TestServerScript& script, std::string& error) {
    std::string section;
    int line_number = 0;
    for (std::string_view raw_line : SplitLines(text)) {
        ++line_number;
        const std::string line = TrimWhitespace(CutComment(raw_line));
        // Blank and comment lines are skipped after they were counted, so the numbers in errors
        // match the file.
        if (line.empty()) continue;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        if (line.front() == '[') {
            if (line != "[login]" && line != "[map]") {
                error = where + "unknown section " + line;
                return false;
            }
            // Takes the brackets off: "[login]" has 7 characters, and substr(1, 5) leaves "login".
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // The first equals sign splits the line, so a value may hold more of them: "title = a=b"
        // gives "a=b". Keys are put in lower case below, values and section names are compared as
        // written.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || section.empty()) {
            error = where + "expected key = value inside [login] or [map]";
            return false;
        }
        const std::string key = LowerAscii(TrimWhitespace(line.substr(0, equals)));
        const std::string value = TrimWhitespace(line.substr(equals + 1));
        const bool ok =
            section == "login" ? SetLoginKey(script, key, value) : SetMapKey(script, key, value, line_number);
        if (!ok) {
            error = where + "bad value for " + section + "." + key + ": " + value;
            return false;
        }
    }
    // Runs after the last line, because a width or title further down still changes the packets
    // that a step builds.
    for (const ScriptStep& step : script.after_login) {
        std::string step_error;
        if (!CheckStep(script, step, step_error)) {
            error = "line " + std::to_string(step.line) + ": " + step_error;
            return false;
        }
    }
    return true;
}

// Only a file that cannot be read puts the path into the error; errors of the parse name just the
// line.
bool LoadTestServerScript(const std::filesystem::path& path, TestServerScript& script, std::string& error) {
    std::string text;
    if (!platform::ReadFileBytes(path, text, 1 << 20)) {
        error = "cannot read " + path.string();
        return false;
    }
    return ParseTestServerScript(text, script, error);
}
