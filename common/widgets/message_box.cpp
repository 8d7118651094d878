/*
 * Asks the user a question in a modal window of its own and returns the answer, or settles it on
 * stderr when an answer is fixed in the environment or no window can be shown. The box is measured
 * and laid out once, then an event loop repaints it when something changed and runs until a
 * button, a key, closing the window or a quit request gives the answer. Events that belong to
 * other windows are passed to the caller's handler, because the loop drains the queue they share.
 */
#include "common/widgets/message_box.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/ascii_case.h"
#include "common/terminal_text.h"
#include "common/widgets/button.h"
#include "common/widgets/widget_draw.h"
#include "common/widgets/widget_font.h"
#include "common/widgets/widget_window.h"
#include "platform/process.h"
#include "platform/quit_request.h"

namespace widgets {

namespace {

constexpr int kMargin = 24;
constexpr int kIconSize = 32;
// Text starts right of the icon: 24 + 32 + 14 = 70 pixels from the left edge.
constexpr int kTextLeft = kMargin + kIconSize + 14;
constexpr int kMaxTextWidth = 420;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 10;
constexpr int kButtonStrip = 44;

// Writes the message to stderr and returns the assumed answer without waiting for input. The
// chosen answer is printed only for a yes/no question, since an OK box has nothing to choose.
MessageAnswer AnswerOnStderr(const MessageBoxRequest& request) {
    MessageAnswer answer = AssumedAnswer(request);
    // The text names files and carries the answers of servers; its own line breaks stay.
    std::fprintf(stderr, "%s\n", TerminalText(request.caption + ": " + request.text, LineFeeds::Kept).c_str());
    if (request.buttons == MessageButtons::YesNo) {
        std::fprintf(stderr, "-> %s\n", std::string(AnswerCaption(answer)).c_str());
    }
    std::fflush(stderr);
    return answer;
}

// Draws a filled circle with a white mark centred on it; a kind other than warning or error keeps
// the blue "i".
void DrawIcon(Font& font, MessageIcon icon, int x, int y) {
    Color color{0, 120, 215};
    const char* mark = "i";
    if (icon == MessageIcon::Warning) color = {230, 160, 0}, mark = "!";
    if (icon == MessageIcon::Error) color = {200, 40, 40}, mark = "\u00D7";
    int radius = kIconSize / 2;
    FillCircle(font.renderer, x + radius, y + radius, radius, color);
    int width = MeasureText(font, mark);
    DrawText(font, mark, x + radius - width / 2, y + radius - font.line_height / 2, {255, 255, 255});
}

// The measured box. `buttons` and `answers` run in parallel: the button at index i gives the
// answer at index i.
struct BoxLayout {
    int width = 0;
    int height = 0;
    std::vector<std::string> lines;
    std::vector<Button> buttons;
    std::vector<MessageAnswer> answers;
};

// Yes/no boxes default to Yes unless the request names No, so a default that does not fit the
// buttons, such as Ok, also ends as Yes.
MessageAnswer DefaultAnswer(const MessageBoxRequest& request) {
    if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return request.default_answer == MessageAnswer::No ? MessageAnswer::No : MessageAnswer::Yes;
}

// Wraps the text, sizes the box around it and places the buttons in a strip at the bottom. It
// needs a loaded font, because all widths are measured with it.
BoxLayout LayOut(Font& font, const MessageBoxRequest& request) {
    BoxLayout layout;
    layout.lines = WrapText(font, request.text, kMaxTextWidth);
    int text_width = 0;
    for (const std::string& line : layout.lines) text_width = std::max(text_width, MeasureText(font, line));
    int text_height = static_cast<int>(layout.lines.size()) * font.line_height;

    if (request.buttons == MessageButtons::Ok) {
        layout.answers = {MessageAnswer::Ok};
    } else {
        layout.answers = {MessageAnswer::Yes, MessageAnswer::No};
    }
    int buttons_width = 0;
    for (MessageAnswer answer : layout.answers) {
        Button button;
        button.text = std::string(AnswerCaption(answer));
        button.rect.w = ButtonWidthFor(font, button.text);
        button.rect.h = kButtonHeight;
        button.is_default = answer == DefaultAnswer(request);
        buttons_width += button.rect.w + kButtonGap;
        layout.buttons.push_back(button);
    }
    // The widest of three needs wins: the text with its margins, the button row, or 280 pixels.
    // Two 75-pixel buttons need 2 * 85 + 20 = 190, so with short text the minimum applies.
    layout.width = std::max({kTextLeft + text_width + kMargin, buttons_width + kButtonGap * 2, 280});
    int content = std::max(kIconSize, text_height) + kMargin * 2;
    layout.height = content + kButtonStrip;
    // Places the buttons from the right edge leftwards, last one first, so Yes ends up left of No.
    // In a box 280 wide with 75-pixel buttons, No starts at 280 - 20 - 75 = 185 and Yes at 185 -
    // 10 - 75 = 100.
    int x = layout.width - kButtonGap * 2;
    for (auto it = layout.buttons.rbegin(); it != layout.buttons.rend(); ++it) {
        x -= it->rect.w;
        it->rect.x = x;
        it->rect.y = content + (kButtonStrip - kButtonHeight) / 2;
        x -= kButtonGap;
    }
    return layout;
}

}  // namespace

std::string_view AnswerCaption(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok:
            return "OK";
        case MessageAnswer::Yes:
            return "Ya";
        case MessageAnswer::No:
            return "Tidak";
    }
    return {};
}

FixedAnswer FixedAnswerFromEnvironment() {
    const auto value = platform::GetEnvironment("TAVRI_ASSUME_ANSWER");
    if (!value) return FixedAnswer::Unset;
    // Lower-casing makes "YES" and "yes" equal. A value that is set but is neither yes nor no
    // still keeps the box from opening and takes its default answer.
    const std::string answer = LowerAscii(*value);
    if (answer == "yes") return FixedAnswer::Yes;
    if (answer == "no") return FixedAnswer::No;
    return FixedAnswer::BoxDefault;
}

MessageAnswer AssumedAnswer(const MessageBoxRequest& request) {
    // An OK box has one possible answer, so the environment is not consulted.
    if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    switch (FixedAnswerFromEnvironment()) {
        case FixedAnswer::Yes:
            return MessageAnswer::Yes;
        case FixedAnswer::No:
            return MessageAnswer::No;
        case FixedAnswer::Unset:
        case FixedAnswer::BoxDefault:
            break;
    }
    return DefaultAnswer(request);
}

MessageAnswer ShowMessageBox(const MessageBoxRequest& request) {
    // A fixed answer is settled before video is started, so unattended runs need no display.
    if (FixedAnswerFromEnvironment() != FixedAnswer::Unset) return AnswerOnStderr(request);
    // The box decides on the driver that its own start got: a display that answered an earlier look may be gone,
    // and SDL then comes up off-screen, where a box would wait for a click nobody can make.
    std::string error;
    if (!StartVideo(error)) return AnswerOnStderr(request);
    if (!VideoReachesScreen()) {
        // Each return after a successful StartVideo is paired with a StopVideo.
        StopVideo();
        return AnswerOnStderr(request);
    }

    WidgetWindow box;
    Font font;
    Font icon_font;
    MessageAnswer answer = DefaultAnswer(request);
    // The final size depends on measured text, the font needs a renderer and the renderer needs a
    // window. So the window opens hidden at a provisional 100 x 100 and is sized, centred and
    // shown after the layout.
    if (!OpenWidgetWindow(request.caption, 100, 100, SDL_WINDOW_HIDDEN, box, error) ||
        !LoadFont(box.renderer, RegularFontBytes(), kTextPixelHeight, font, error) ||
        !LoadFont(box.renderer, RegularFontBytes(), 22, icon_font, error)) {
        CloseWidgetWindow(box);
        StopVideo();
        return AnswerOnStderr(request);
    }
    BoxLayout layout = LayOut(font, request);
    SDL_SetWindowSize(box.window, layout.width, layout.height);
    SDL_SetWindowPosition(box.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    if (request.owner) SDL_SetWindowModalFor(box.window, request.owner);
    SDL_ShowWindow(box.window);
    SDL_RaiseWindow(box.window);
    Uint32 box_id = SDL_GetWindowID(box.window);

    // The focus starts on the default button, so Enter gives the default answer right away.
    std::size_t focus = 0;
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        if (layout.buttons[i].is_default) focus = i;
    }
    // The answer for Escape, closing the window and a quit request. It is No for a yes/no box even
    // when the default is Yes.
    MessageAnswer cancel = request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    bool done = false;
    bool dirty = true;
    while (!done) {
        if (dirty) {
            ClearWindow(box.renderer);
            FillRect(box.renderer, {0, layout.height - kButtonStrip, layout.width, kButtonStrip}, kPanelColor);
            DrawIcon(icon_font, request.icon, kMargin, kMargin);
            int text_height = static_cast<int>(layout.lines.size()) * font.line_height;
            int y = kMargin + std::max(0, (kIconSize - text_height) / 2);
            for (const std::string& line : layout.lines) {
                DrawText(font, line, kTextLeft, y, kTextColor);
                y += font.line_height;
            }
            for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
                // The default frame follows the keyboard focus, so the marked button is the one
                // that Enter and Space choose.
                layout.buttons[i].is_default = i == focus;
                DrawButton(font, layout.buttons[i]);
            }
            SDL_RenderPresent(box.renderer);
            dirty = false;
        }
        // A program asked to quit from outside (a signal it caught) takes the answer that closing the box gives.
        if (platform::QuitRequested()) {
            answer = cancel;
            break;
        }
        SDL_Event event;
        // The wait ends after 250 ms even without an event, so the quit request above is noticed
        // while the box sits idle.
        if (!SDL_WaitEventTimeout(&event, 250)) continue;
        Uint32 window_id = 0;
        switch (event.type) {
            case SDL_WINDOWEVENT:
                window_id = event.window.windowID;
                break;
            case SDL_MOUSEMOTION:
                window_id = event.motion.windowID;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                window_id = event.button.windowID;
                break;
            case SDL_KEYDOWN:
                window_id = event.key.windowID;
                break;
            case SDL_QUIT:
                // Goes back to the loop's start, so this event neither answers the box nor reaches
                // other_events.
                continue;
            default:
                break;
        }
        // Event types not listed above keep the id 0, which no SDL window has, so they go to the
        // caller's handler as well.
        if (window_id != box_id) {
            if (request.other_events) request.other_events(event);
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) answer = cancel, done = true;
            // Any event of the box's window causes a repaint, so contents lost when it was covered
            // or resized come back.
            dirty = true;
        } else if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                   event.type == SDL_MOUSEBUTTONUP) {
            int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
            int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
            // Every button is visited on each mouse event, so hover and pressed states are also
            // cleared on the buttons the mouse is not over.
            for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
                Button& button = layout.buttons[i];
                bool inside = ButtonContains(button, x, y);
                button.hovered = inside;
                if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
                    button.pressed = inside;
                    if (inside) focus = i;
                }
                if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
                    // Counts only when the press began on this same button; `pressed` is cleared
                    // after the test, so dragging off and letting go cancels the click.
                    if (inside && button.pressed) answer = layout.answers[i], done = true;
                    button.pressed = false;
                }
            }
            dirty = true;
        } else if (event.type == SDL_KEYDOWN) {
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
                answer = layout.answers[focus], done = true;
            } else if (key == SDLK_ESCAPE) {
                answer = cancel, done = true;
            } else if (key == SDLK_TAB || key == SDLK_LEFT || key == SDLK_RIGHT) {
                // Tab and both arrows step forward and wrap round. With two buttons that reaches
                // the other one either way, and with one the focus stays at 0.
                focus = (focus + 1) % layout.buttons.size();
                dirty = true;
            }
        }
    }
    // The fonts were loaded for the box's renderer, so they are let go before the window closes
    // and video stops.
    font = {};
    icon_font = {};
    CloseWidgetWindow(box);
    StopVideo();
    return answer;
}

}  // namespace widgets
