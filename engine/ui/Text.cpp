/*
 * Turns the stored text into plain text or styled runs, using RichText only when rich text is on.
 */
#include "engine/ui/Text.hpp"

namespace Halvorn::engine {

std::string Text::plainText() const {
    return supportRichText ? RichText::Strip(text_) : text_;
}

std::vector<RichTextRun> Text::runs() const {
    if (supportRichText) return RichText::Parse(text_);
    if (text_.empty()) return {};
    RichTextRun run;
    run.text = text_;
    return {run};
}

}  // namespace Halvorn::engine
