/*
 * Drives the text field, check box and framed button with hand-made SDL events and checks the
 * state they leave. Plain editing tests send events straight to the field, while the selection
 * tests go through SelectionFixture, whose loaded font turns byte offsets into pixels for the
 * mouse. A table of FieldStep sequences is played by RunStep, and the resulting text, anchor and
 * cursor are compared. The clipboard test starts the video layer itself, and the drawing test
 * counts coloured pixels on a software canvas.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/widgets/check_box.h"
#include "common/widgets/framed_button.h"
#include "common/widgets/text_field.h"
#include "common/widgets/widget_window.h"
#include "tests/support/software_renderer.h"
#include "tests/support/temp_folder.h"

namespace {

// A key event carries its modifiers itself, unlike a mouse event.
SDL_Event Key(SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// The event holds its text in a small array of fixed size, and SDL_strlcpy cuts what does not fit,
// so typed texts must stay short.
SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// Fills the button member of the event union, so it suits presses and releases; a motion keeps its
// position in another member and is built in RunStep.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(TextField, EditsWholeUtf8Characters) {
    // An empty font is enough here, as none of these steps has to find a character under the
    // pointer.
    widgets::Font no_font;
    widgets::TextField field;
    field.focused = true;
    widgets::SetTextFieldText(field, "/home/ü");
    // Cursor positions are byte offsets, and setting the text puts the cursor at its end: 8 here,
    // since ü takes two bytes. Backspace then has to remove both to leave the 6 bytes of "/home/".
    EXPECT_EQ(field.cursor, field.text.size());
    ASSERT_TRUE(widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_BACKSPACE)));
    EXPECT_EQ(field.text, "/home/");
    widgets::HandleTextFieldEvent(field, no_font, Text("日本"));
    EXPECT_EQ(field.text, "/home/日本");
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_LEFT));
    // 日 and 本 take three bytes each, so one step left goes from 12 to 9.
    EXPECT_EQ(field.cursor, std::string("/home/日").size());
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_DELETE));
    EXPECT_EQ(field.text, "/home/日");
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_HOME));
    widgets::HandleTextFieldEvent(field, no_font, Text("x"));
    EXPECT_EQ(field.text, "x/home/日");
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_END));
    // Right at the end of the text must leave the cursor there.
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_RIGHT));
    EXPECT_EQ(field.cursor, field.text.size());
}

TEST(TextField, RefusesBrokenTextControlCharactersAndOverflow) {
    widgets::TextField field;
    field.max_bytes = 8;
    widgets::SetTextFieldText(field, "ab");
    // Text that is not valid UTF-8 adds nothing.
    widgets::InsertTextFieldText(field, "\xff\xfe");
    EXPECT_EQ(field.text, "ab");
    // Control characters are dropped one by one and the rest of the insertion is kept.
    widgets::InsertTextFieldText(field, "c\nd\te");
    EXPECT_EQ(field.text, "abcde");
    widgets::InsertTextFieldText(field, "üü");  // 4 bytes, room for 3: only one ü fits whole
    EXPECT_EQ(field.text, "abcdeü");
    // Setting the text obeys the same limit as inserting: the eight digits fill it, and the ü is
    // left out whole.
    widgets::SetTextFieldText(field, "12345678ü");
    EXPECT_EQ(field.text, "12345678");
    // Unfocused or disabled fields ignore typing.
    widgets::Font no_font;
    field.focused = false;
    // False tells the caller that the field did not take the event.
    EXPECT_FALSE(widgets::HandleTextFieldEvent(field, no_font, Text("z")));
    field.focused = true;
    field.enabled = false;
    EXPECT_FALSE(widgets::HandleTextFieldEvent(field, no_font, Text("z")));
    EXPECT_EQ(field.text, "12345678");
}

// A field wide enough for every text below, with the kit's real font, so that a pointer position can be given
// as the byte offset whose pixel it points at.
struct SelectionFixture {
    // The canvas is declared first and so destroyed last: the font is loaded with its renderer and
    // has to go before it.
    SoftwareRenderer canvas{420, 40};
    widgets::Font font;
    widgets::TextField field;

    // EXPECT is used because gtest's ASSERT macros return from the function and do not compile in
    // a constructor.
    SelectionFixture() {
        std::string error;
        EXPECT_TRUE(
            widgets::LoadFont(canvas.renderer, widgets::RegularFontBytes(), widgets::kTextPixelHeight, font, error))
            << error;
        field.rect = {10, 5, 400, 24};
        field.focused = true;
    }
    ~SelectionFixture() { font = {}; }

    // The pixel is the field's left edge plus the padding, less the scroll, plus the width of the
    // text before the offset. It depends on the current text and scroll, so it must be asked for
    // at the moment of the step. An offset beyond the text gives the pixel of its end.
    int XOf(std::size_t at) {
        return field.rect.x + widgets::kTextFieldPadding - field.scroll +
               widgets::MeasureText(font, std::string_view(field.text).substr(0, at));
    }
    bool Handle(const SDL_Event& event) { return widgets::HandleTextFieldEvent(field, font, event); }
};

// One step of a sequence: a key, a typed text, or the mouse at the pixel of a byte offset.
struct FieldStep {
    enum Kind { KeyDown, Typed, Press, Motion, Release } kind = KeyDown;
    SDL_Keycode key = 0;
    Uint16 mod = 0;
    const char* text = "";
    // Read for mouse steps alone, and counted in bytes, so it should fall on a character boundary.
    std::size_t at = 0;
    // SDL's running count for a press: 2 for the second press of a double click, 3 for a triple
    // one.
    Uint8 clicks = 1;
    bool held = true;  // the left button, for a motion
};

// This builder and the ones below fill FieldStep by position, so a change in the order of its
// fields must be carried over to them.
FieldStep Keys(SDL_Keycode key, Uint16 mod = 0) {
    return {FieldStep::KeyDown, key, mod};
}
FieldStep Typing(const char* text) {
    return {FieldStep::Typed, 0, 0, text};
}
FieldStep PressAt(std::size_t at, Uint8 clicks = 1, Uint16 mod = 0) {
    return {FieldStep::Press, 0, mod, "", at, clicks};
}
// With held false the motion reports no button, as after a release that happened outside the
// window.
FieldStep MoveTo(std::size_t at, bool held = true) {
    return {FieldStep::Motion, 0, 0, "", at, 1, held};
}
FieldStep ReleaseAt(std::size_t at) {
    return {FieldStep::Release, 0, 0, "", at};
}

// Turns a step into an SDL event and hands it to the field. Offsets become pixels here and not
// when the table is built, because earlier steps may have changed the text. The pointer stays at
// half the field's height.
void RunStep(SelectionFixture& f, const FieldStep& step) {
    SDL_Event e{};
    const int y = f.field.rect.y + f.field.rect.h / 2;
    switch (step.kind) {
        case FieldStep::KeyDown:
            e = Key(step.key, step.mod);
            break;
        case FieldStep::Typed:
            e = Text(step.text);
            break;
        case FieldStep::Press:
        case FieldStep::Release:
            e = Mouse(step.kind == FieldStep::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, f.XOf(step.at), y);
            e.button.clicks = step.clicks;
            break;
        case FieldStep::Motion:
            e.type = SDL_MOUSEMOTION;
            e.motion.x = f.XOf(step.at);
            e.motion.y = y;
            // A motion event carries a mask of the buttons held, not a single button number.
            e.motion.state = step.held ? SDL_BUTTON_LMASK : 0;
            break;
    }
    // A mouse event carries no modifiers: the field asks SDL's keyboard state, as a Shift+click does.
    SDL_SetModState(static_cast<SDL_Keymod>(step.kind == FieldStep::Press ? step.mod : 0));
    f.Handle(e);
    // The modifier state is global to SDL; without this reset, Shift from one press would reach
    // the following tests.
    SDL_SetModState(KMOD_NONE);
}

TEST(TextFieldSelection, KeysAndMouseLeaveTextCursorAndSelection) {
    const std::string path = "/home/sari/Tavri Classic";  // "sari" is 6..10, "Tavri" 11..16, "Classic" 17..24
    const std::string wide = "/home/s\xC3\xBCri/\xE6\x97\xA5\xE6\x9C\xAC";  // "süri" 6..11, "日本" 12..18
    struct Case {
        const char* name;
        std::string start;
        std::vector<FieldStep> steps;
        std::string text;
        // The anchor is the end that stays and the cursor the end that moves. Equal values mean no
        // selection, and a selection made leftwards has the anchor behind the cursor, as in 10 and
        // 6.
        std::size_t anchor;
        std::size_t cursor;
        // The last two cases set 24, the exact length of path. With one byte selected, 23 remain
        // and one is free: the three-byte 日 does not fit, so nothing changes and the selection
        // stays, while of "ks" the k goes in and the s is dropped.
        std::size_t max_bytes = 4096;
    };
    // Ctrl+Left goes to word starts, from 24 to 17 and then 11; Ctrl+Right goes to word ends, from
    // 0 to 5 and then 10. Shift+Home followed by Shift+Right keeps the anchor at 24 and moves the
    // cursor from 0 to 1. The plain A key leaves the text as it was, since letters arrive as
    // SDL_TEXTINPUT and not with the key press.
    const Case cases[] = {
        {"ctrl+a selects all", path, {Keys(SDLK_a, KMOD_LCTRL)}, path, 0, 24},
        {"typing replaces the selection", path, {Keys(SDLK_a, KMOD_RCTRL), Typing("/opt")}, "/opt", 4, 4},
        {"a without ctrl is typed, not a selection", path, {Keys(SDLK_a)}, path, 24, 24},
        {"shift+left selects, backspace removes the selection",
         path,
         {Keys(SDLK_LEFT, KMOD_LSHIFT), Keys(SDLK_LEFT, KMOD_LSHIFT), Keys(SDLK_BACKSPACE)},
         "/home/sari/Tavri Class",
         22,
         22},
        {"shift+home then delete empties", path, {Keys(SDLK_HOME, KMOD_RSHIFT), Keys(SDLK_DELETE)}, "", 0, 0},
        {"home then shift+end", path, {Keys(SDLK_HOME), Keys(SDLK_END, KMOD_LSHIFT)}, path, 0, 24},
        {"shift+right shrinks a selection from its moving end",
         path,
         {Keys(SDLK_HOME, KMOD_LSHIFT), Keys(SDLK_RIGHT, KMOD_LSHIFT)},
         path,
         24,
         1},
        {"left collapses to the selection's start", path, {Keys(SDLK_a, KMOD_LCTRL), Keys(SDLK_LEFT)}, path, 0, 0},
        {"right collapses to the selection's end",
         path,
         {Keys(SDLK_HOME, KMOD_LSHIFT), Keys(SDLK_RIGHT)},
         path,
         24,
         24},
        {"home and end drop the selection", path, {Keys(SDLK_a, KMOD_LCTRL), Keys(SDLK_END)}, path, 24, 24},
        {"shift+left takes a whole character",
         wide,
         {Keys(SDLK_LEFT, KMOD_LSHIFT), Typing("x")},
         "/home/s\xC3\xBCri/\xE6\x97\xA5x",
         16,
         16},
        {"ctrl+left by words", path, {Keys(SDLK_LEFT, KMOD_LCTRL), Keys(SDLK_LEFT, KMOD_LCTRL)}, path, 11, 11},
        {"ctrl+shift+left selects a word", path, {Keys(SDLK_LEFT, KMOD_LCTRL | KMOD_LSHIFT)}, path, 24, 17},
        {"ctrl+right to a word's end past separators",
         path,
         {Keys(SDLK_HOME), Keys(SDLK_RIGHT, KMOD_LCTRL), Keys(SDLK_RIGHT, KMOD_LCTRL)},
         path,
         10,
         10},
        {"ctrl+right over characters beyond ascii",
         wide,
         {Keys(SDLK_HOME), Keys(SDLK_RIGHT, KMOD_LCTRL), Keys(SDLK_RIGHT, KMOD_LCTRL)},
         wide,
         11,
         11},
        {"a click places the cursor and drops the selection",
         path,
         {Keys(SDLK_a, KMOD_LCTRL), PressAt(6), ReleaseAt(6)},
         path,
         6,
         6},
        {"a drag selects, typing replaces it",
         path,
         {PressAt(6), MoveTo(8), MoveTo(10), ReleaseAt(10), Typing("ana")},
         "/home/ana/Tavri Classic",
         9,
         9},
        {"a drag to the left", path, {PressAt(10), MoveTo(6), ReleaseAt(6)}, path, 10, 6},
        {"a drag past the text's end", path, {PressAt(17), MoveTo(24), ReleaseAt(24)}, path, 17, 24},
        {"moving after the release selects nothing more", path, {PressAt(6), ReleaseAt(6), MoveTo(10)}, path, 6, 6},
        {"a motion without the button ends a drag whose release was missed",
         path,
         {PressAt(6), MoveTo(8, false), MoveTo(10)},
         path,
         6,
         6},
        {"shift+click extends", path, {PressAt(6), ReleaseAt(6), PressAt(10, 1, KMOD_LSHIFT)}, path, 6, 10},
        {"a double click selects the word", path, {PressAt(13), ReleaseAt(13), PressAt(13, 2)}, path, 11, 16},
        {"a double click selects a word beyond ascii",
         wide,
         {PressAt(9), ReleaseAt(9), PressAt(9, 2), Typing("ana")},
         "/home/ana/\xE6\x97\xA5\xE6\x9C\xAC",
         9,
         9},
        {"a double click on a separator takes only it", path, {PressAt(10, 2)}, path, 10, 11},
        {"a double click past the end takes the last word", path, {PressAt(24, 2)}, path, 17, 24},
        {"a triple click selects all", path, {PressAt(13, 2), PressAt(13, 3)}, path, 0, 24},
        {"a replacement too long for the limit keeps the selection",
         path,
         {Keys(SDLK_LEFT, KMOD_LSHIFT), Typing("\xE6\x97\xA5")},
         path,
         24,
         23,
         24},
        {"a replacement within the limit",
         path,
         {Keys(SDLK_LEFT, KMOD_LSHIFT), Typing("ks")},
         "/home/sari/Tavri Classik",
         24,
         24,
         24},
    };
    for (const Case& c : cases) {
        // A new field for each case keeps a drag or selection from reaching the next one.
        SelectionFixture f;
        // The limit has to be in place before the text is set, because setting it cuts to the
        // limit.
        f.field.max_bytes = c.max_bytes;
        widgets::SetTextFieldText(f.field, c.start);
        for (const FieldStep& step : c.steps) RunStep(f, step);
        EXPECT_EQ(f.field.text, c.text) << c.name;
        EXPECT_EQ(f.field.anchor, c.anchor) << c.name;
        EXPECT_EQ(f.field.cursor, c.cursor) << c.name;
    }
}

// SDL returns a copy that the caller owns and must release with SDL_free, so the text is copied
// first.
std::string ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

// Copying, cutting and pasting go through SDL's clipboard, which needs the video layer (the off-screen driver
// keeps it in memory).
TEST(TextFieldSelection, CopiesCutsAndPastesTheSelection) {
    // SDL picks its video driver while starting, so the variable has to be set before StartVideo.
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::string error;
    ASSERT_TRUE(widgets::StartVideo(error)) << error;
    widgets::Font no_font;
    widgets::TextField field;
    field.focused = true;
    auto key = [&](SDL_Keycode k, Uint16 mod) { return widgets::HandleTextFieldEvent(field, no_font, Key(k, mod)); };
    widgets::SetTextFieldText(field, "/home/sari/Tavri Classic");
    SDL_SetClipboardText("kept");
    // The shortcut counts as handled even with nothing to copy.
    EXPECT_TRUE(key(SDLK_c, KMOD_LCTRL));  // nothing selected: the clipboard keeps what it had
    EXPECT_EQ(ClipboardText(), "kept");

    // Setting both ends directly selects bytes 6 to 10, "sari", without a font or a pointer.
    field.anchor = 6, field.cursor = 10;
    key(SDLK_c, KMOD_LCTRL);
    EXPECT_EQ(field.text, "/home/sari/Tavri Classic");
    EXPECT_EQ(ClipboardText(), "sari");

    key(SDLK_a, KMOD_LCTRL);
    key(SDLK_v, KMOD_LCTRL);
    // The paste replaced all 24 selected bytes and left the cursor behind the four new ones.
    EXPECT_EQ(field.text, "sari");
    EXPECT_EQ(field.cursor, 4u);

    // Selects the final "i", which the cut then removes and puts on the clipboard; the right Ctrl
    // key works like the left.
    key(SDLK_LEFT, KMOD_LSHIFT);
    key(SDLK_x, KMOD_RCTRL);
    EXPECT_EQ(field.text, "sar");
    EXPECT_EQ(ClipboardText(), "i");

    // A pasted line break is dropped; the pasted text replaces the selection.
    SDL_SetClipboardText("/opt/\ngames\r\n");
    // The cut left the cursor at 3, the end of "sar", so Shift+Home selects the whole text.
    key(SDLK_HOME, KMOD_LSHIFT);
    key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field.text, "/opt/games");
    EXPECT_EQ(field.anchor, field.cursor);
    widgets::StopVideo();
}

// The selection shows as a band of the selection colour behind its text, drawn in the selected-text colour, only
// while the field has the focus.
TEST(TextFieldSelection, DrawsTheSelectionBehindItsTextWhileFocused) {
    SelectionFixture f;
    widgets::SetTextFieldText(f.field, "/home/sari/Tavri Classic");
    f.field.anchor = 6;
    f.field.cursor = 10;
    const widgets::TextFieldLook look;
    // Counts the pixels of an area that satisfy a test. The canvas is read as 32-bit values with
    // red in bits 16 to 23, green in 8 to 15 and blue in the lowest eight; the pitch is in bytes,
    // hence the division by 4.
    auto count = [&](SDL_Rect area, auto wanted) {
        const auto* pixels = static_cast<const std::uint32_t*>(f.canvas.surface->pixels);
        int found = 0;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                const std::uint32_t p = pixels[y * f.canvas.surface->pitch / 4 + x];
                found += wanted(widgets::Color{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                               static_cast<std::uint8_t>(p)});
            }
        }
        return found;
    };
    // An exact match leaves out the pixels where glyph edges blend into the band.
    auto is_band = [&](widgets::Color c) {
        return c.r == look.selection.r && c.g == look.selection.g && c.b == look.selection.b;
    };
    // The gap between this threshold and the dark one keeps blended edge pixels out of both
    // counts.
    auto is_light = [](widgets::Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto is_dark = [](widgets::Color c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    const SDL_Rect& box = f.field.rect;
    const int left = f.XOf(6), right = f.XOf(10);
    // The text's line, centred in the field inside its two-pixel edges.
    const SDL_Rect line{box.x, box.y + 2 + (box.h - 4 - f.font.line_height) / 2, box.w, f.font.line_height};
    const SDL_Rect selected{left, line.y, right - left, line.h};
    // Starts two pixels in, so that the field's edge is not counted as dark text.
    const SDL_Rect before{box.x + 2, box.y, left - box.x - 2, box.h};
    const SDL_Rect after{right, box.y, f.XOf(24) - right, box.h};

    widgets::DrawTextField(f.font, f.field, look, 600);  // the cursor's blink is off
    // Glyphs cover part of the band, so more than half the area is asked for and not all of it.
    EXPECT_GT(count(selected, is_band), selected.w * selected.h / 2);
    EXPECT_GT(count(selected, is_light), 10) << "the selected text is drawn over the band";
    EXPECT_EQ(count(selected, is_dark), 0) << "in the selected-text colour";
    // The line area spans the field's full width, so band pixels to the left or right of the
    // selection would make its count larger.
    EXPECT_EQ(count(line, is_band), count(selected, is_band)) << "the band ends where the selection does";
    EXPECT_GT(count(before, is_dark), 10) << "the text before the selection keeps its colour";
    EXPECT_GT(count(after, is_dark), 10) << "the text after it too";

    // The anchor and cursor keep their values; focus is all that changes. The second drawing goes
    // over the first, so it must also cover the old band.
    f.field.focused = false;
    widgets::DrawTextField(f.font, f.field, look, 600);
    EXPECT_EQ(count(box, is_band), 0);
    EXPECT_GT(count(selected, is_dark), 10);
}

TEST(ClickableWidgets, ClickNeedsPressAndReleaseInsideAnEnabledControl) {
    widgets::CheckBox box;
    box.rect = {10, 10, 100, 20};
    box.checked = true;
    // A press just arms the box; the click is reported, and the mark toggled, on release.
    EXPECT_FALSE(widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONDOWN, 20, 15)));
    EXPECT_TRUE(box.pressed);
    // The release may be at another point than the press, as long as it is inside: the box spans
    // 10 to 110 across and 10 to 30 down.
    EXPECT_TRUE(widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONUP, 90, 25)));
    EXPECT_FALSE(box.checked);
    widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONDOWN, 20, 15));
    // At x = 200 the release is beyond the right edge at 110, so the press is dropped without a
    // toggle.
    EXPECT_FALSE(widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONUP, 200, 15)));  // released outside
    EXPECT_FALSE(box.checked);
    box.enabled = false;
    widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONDOWN, 20, 15));
    EXPECT_FALSE(widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONUP, 20, 15)));

    widgets::FramedButton button;
    button.rect = {0, 0, 105, 30};
    widgets::HandleFramedButtonEvent(button, Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    EXPECT_TRUE(button.pressed);
    EXPECT_TRUE(widgets::HandleFramedButtonEvent(button, Mouse(SDL_MOUSEBUTTONUP, 5, 5)));
    button.focused = true;
    // For a focused button the key press alone is the click; no release has to follow.
    EXPECT_TRUE(widgets::HandleFramedButtonEvent(button, Key(SDLK_SPACE)));
    button.enabled = false;
    EXPECT_FALSE(widgets::HandleFramedButtonEvent(button, Key(SDLK_SPACE)));
    button.enabled = true;
    button.visible = false;
    // A hidden button takes no click even though it is enabled and the pointer is inside its
    // rectangle.
    widgets::HandleFramedButtonEvent(button, Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    EXPECT_FALSE(widgets::HandleFramedButtonEvent(button, Mouse(SDL_MOUSEBUTTONUP, 5, 5)));
}

}  // namespace
