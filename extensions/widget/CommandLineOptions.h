#pragma once
// Walks the options of a command line one at a time, each given as `--name value` or
// `--name=value`: the option's name, its value (after `=` or the next argument) and the error
// texts the widget and Today panel commands share.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace skyvela {

class CommandLineOptions {
public:
    explicit CommandLineOptions(const std::vector<std::string>& args) : args_(args) {}

    // Moves to the next argument; false after the last.
    bool next();
    // The option's name (without its `=value`).
    const std::string& name() const { return name_; }
    // The value taken by takeValue() or takeOptionalValue(), or the `=value` part.
    const std::string& value() const { return value_; }
    bool hasInlineValue() const { return inline_; }

    // The option's value: its `=value`, else the next argument. A value never starts with "--"
    // (that is the next option): "NAME needs a value (WHAT)" when there is none or it is empty.
    bool takeValue(std::string& error, const std::string& what);
    // An option without a value: sets `flag`; "NAME takes no value" for `--name=value`.
    bool takeFlag(bool& flag, std::string& error);
    // An optional value: the `=value`, else the next argument when it is no option.
    std::optional<std::string> takeOptionalValue();

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    std::string name_, value_;
    bool inline_ = false;
};

}  // namespace skyvela
