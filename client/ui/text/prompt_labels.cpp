#include "client/ui/text/prompt_labels.h"

std::string WhisperMessageLabel(std::string_view target) {
    return "-> " + std::string(target) + ": ";
}
