// Message boxes of the patcher and the installer. With a screen the kit draws its own modal box; with no screen
// (or when a test fixes the answer in TAVRI_ASSUME_ANSWER) the text goes to the standard error stream and the box
// takes its default button or the fixed answer, so that nothing waits for a click nobody can make.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>

namespace widgets {

enum class MessageIcon { Information, Warning, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer default_answer = MessageAnswer::Yes;  // for YesNo; an Ok box always answers Ok
    SDL_Window* owner = nullptr;                        // the box stays above it
    // Events of other windows that arrive while the box waits (so that the owner can redraw itself).
    std::function<void(const SDL_Event&)> other_events;
};

// Shows the box and waits for the answer; a program that catches requests to quit (platform/quit_request.h) gets,
// once one came, the answer of a closed box at once.
MessageAnswer ShowMessageBox(const MessageBoxRequest& request);

// TAVRI_ASSUME_ANSWER, the answer that tests and scripts give to every box, as all three programs read it. Unset, a
// box shows where a screen can show it. Set, no box shows: "yes" or "no" (any letter case) answers a Yes/No
// question, and any other value, the empty one included, takes the box's default.
enum class FixedAnswer { Unset, Yes, No, BoxDefault };
FixedAnswer FixedAnswerFromEnvironment();

// The answer a box takes without a screen: the fixed Yes or No for a Yes/No box, else its default.
MessageAnswer AssumedAnswer(const MessageBoxRequest& request);

// Captions of the buttons.
std::string_view AnswerCaption(MessageAnswer answer);

}  // namespace widgets
