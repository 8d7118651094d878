// The labels drawn before the typed text of the command line's prompts; the editing layer (text_input.h) keeps
// label, text and caret mark within the line's width.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kSayLabel = ">";
inline constexpr const char* kShoutLabel = "!";
inline constexpr const char* kWhisperTargetLabel = "Bisik-bisik ke? >";

// The label of the whisper prompt's message stage.
std::string WhisperMessageLabel(std::string_view target);
