#pragma once
// String utilities.
//
// SplitByLength(str, maxLength) is lazy: it returns a range over consecutive pieces of `str`
// (views into it, so `str` must outlive the range), each `maxLength` characters long except the
// last. Nothing is checked when it is called; the arguments are checked when a cursor first
// advances, that is when begin() is called: a null or empty `str` then throws ArgumentError with
// the message "'str' cannot be null or empty." and the parameter name "str", and a `maxLength`
// below 1 throws ArgumentError for "maxLength" (it would otherwise never end). Both are
// programming errors of the caller. Each begin() starts a new cursor from the first piece.

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Halvorn::AR::Common {

// An invalid argument, naming the parameter.
class ArgumentError : public std::invalid_argument {
  public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& paramName() const { return paramName_; }

  private:
    std::string paramName_;
};

class StringExtensions {
  public:
    class SplitByLengthView;
    static SplitByLengthView SplitByLength(std::string_view str, int maxLength);
};

// A plain begin()/end() range (no view_interface: clang 14 cannot check libstdc++ 12's range
// concepts on it).
class StringExtensions::SplitByLengthView {
  public:
    class iterator {
      public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::forward_iterator_tag;

        iterator() = default;
        iterator(std::string_view str, size_t maxLength, size_t index)
            : str_(str), maxLength_(maxLength), index_(index) {}

        std::string_view operator*() const { return str_.substr(index_, maxLength_); }
        iterator& operator++() {
            index_ += maxLength_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return index_ == o.index_; }
        bool operator==(std::default_sentinel_t) const { return index_ >= str_.size(); }

      private:
        std::string_view str_;
        size_t maxLength_ = 1;
        size_t index_ = 0;
    };

    SplitByLengthView() = default;
    SplitByLengthView(std::string_view str, int maxLength) : str_(str), maxLength_(maxLength) {}

    // The first advance: checks the arguments (see above).
    iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

  private:
    std::string_view str_;
    int maxLength_ = 1;
};

}  // namespace Halvorn::AR::Common
