#include <gtest/gtest.h>

#include "common/widgets/check_box.h"
#include "common/widgets/framed_button.h"
#include "common/widgets/text_field.h"

namespace {

SDL_Event Key(SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(TextField, EditsWholeUtf8Characters) {
    widgets::Font no_font;
    widgets::TextField field;
    field.focused = true;
    widgets::SetTextFieldText(field, "/home/ü");
    EXPECT_EQ(field.cursor, field.text.size());
    ASSERT_TRUE(widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_BACKSPACE)));
    EXPECT_EQ(field.text, "/home/");
    widgets::HandleTextFieldEvent(field, no_font, Text("日本"));
    EXPECT_EQ(field.text, "/home/日本");
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_LEFT));
    EXPECT_EQ(field.cursor, std::string("/home/日").size());
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_DELETE));
    EXPECT_EQ(field.text, "/home/日");
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_HOME));
    widgets::HandleTextFieldEvent(field, no_font, Text("x"));
    EXPECT_EQ(field.text, "x/home/日");
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_END));
    widgets::HandleTextFieldEvent(field, no_font, Key(SDLK_RIGHT));
    EXPECT_EQ(field.cursor, field.text.size());
}

TEST(TextField, RefusesBrokenTextControlCharactersAndOverflow) {
    widgets::TextField field;
    field.max_bytes = 8;
    widgets::SetTextFieldText(field, "ab");
    widgets::InsertTextFieldText(field, "\xff\xfe");
    EXPECT_EQ(field.text, "ab");
    widgets::InsertTextFieldText(field, "c\nd\te");
    EXPECT_EQ(field.text, "abcde");
    widgets::InsertTextFieldText(field, "üü");  // 4 bytes, room for 3: only one ü fits whole
    EXPECT_EQ(field.text, "abcdeü");
    widgets::SetTextFieldText(field, "12345678ü");
    EXPECT_EQ(field.text, "12345678");
    // Unfocused or disabled fields ignore typing.
    widgets::Font no_font;
    field.focused = false;
    EXPECT_FALSE(widgets::HandleTextFieldEvent(field, no_font, Text("z")));
    field.focused = true;
    field.enabled = false;
    EXPECT_FALSE(widgets::HandleTextFieldEvent(field, no_font, Text("z")));
    EXPECT_EQ(field.text, "12345678");
}

TEST(ClickableWidgets, ClickNeedsPressAndReleaseInsideAnEnabledControl) {
    widgets::CheckBox box;
    box.rect = {10, 10, 100, 20};
    box.checked = true;
    EXPECT_FALSE(widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONDOWN, 20, 15)));
    EXPECT_TRUE(box.pressed);
    EXPECT_TRUE(widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONUP, 90, 25)));
    EXPECT_FALSE(box.checked);
    widgets::HandleCheckBoxEvent(box, Mouse(SDL_MOUSEBUTTONDOWN, 20, 15));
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
    EXPECT_TRUE(widgets::HandleFramedButtonEvent(button, Key(SDLK_SPACE)));
    button.enabled = false;
    EXPECT_FALSE(widgets::HandleFramedButtonEvent(button, Key(SDLK_SPACE)));
    button.enabled = true;
    button.visible = false;
    widgets::HandleFramedButtonEvent(button, Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    EXPECT_FALSE(widgets::HandleFramedButtonEvent(button, Mouse(SDL_MOUSEBUTTONUP, 5, 5)));
}

}  // namespace
