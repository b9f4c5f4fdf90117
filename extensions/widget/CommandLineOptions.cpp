/*
 * Steps through the arguments with one cursor: next() takes an option and splits off its `=value`,
 * and the take functions then read that part or move the cursor past a following argument, so
 * next() must have succeeded before them.
 */
#include "extensions/widget/CommandLineOptions.h"

namespace skyvela {

bool CommandLineOptions::next() {
    if (next_ >= args_.size()) return false;
    name_ = args_[next_++];
    value_.clear();
    inline_ = false;
    // Splits at the first `=` of a name that starts with "--": `--a=b=c` gives the name `--a` and
    // the value `b=c`.
    if (const auto eq = name_.find('='); name_.rfind("--", 0) == 0 && eq != std::string::npos) {
        value_ = name_.substr(eq + 1);
        name_.erase(eq);
        inline_ = true;
    }
    return true;
}

bool CommandLineOptions::takeValue(std::string& error, const std::string& what) {
    if (!inline_) {
        if (next_ >= args_.size() || args_[next_].rfind("--", 0) == 0) value_.clear();
        else value_ = args_[next_++];
    }
    if (value_.empty()) {
        error = name_ + " needs a value (" + what + ")";
        return false;
    }
    return true;
}

bool CommandLineOptions::takeFlag(bool& flag, std::string& error) {
    if (inline_) {
        error = name_ + " takes no value";
        return false;
    }
    flag = true;
    return true;
}

std::optional<std::string> CommandLineOptions::takeOptionalValue() {
    if (inline_) return value_;
    if (next_ < args_.size() && args_[next_].rfind("--", 0) != 0) {
        value_ = args_[next_++];
        return value_;
    }
    return std::nullopt;
}

}  // namespace skyvela
