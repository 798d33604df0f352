#include "platform/posix/name_matching.h"

namespace platform::posix {
namespace {

char folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool matchesFileType(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return false;
    if (pattern == "*.*") return true;
    // Greedy match that backtracks only to the last star: linear in practice.
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool naturalLess(std::string_view left, std::string_view right) {
    std::size_t i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            std::size_t leftStart = i, rightStart = j;
            while (i < left.size() && left[i] == '0') ++i;
            while (j < right.size() && right[j] == '0') ++j;
            std::size_t leftDigits = i, rightDigits = j;
            while (i < left.size() && isDigit(left[i])) ++i;
            while (j < right.size() && isDigit(right[j])) ++j;
            std::string_view leftNumber = left.substr(leftDigits, i - leftDigits);
            std::string_view rightNumber = right.substr(rightDigits, j - rightDigits);
            if (leftNumber.size() != rightNumber.size()) return leftNumber.size() < rightNumber.size();
            if (leftNumber != rightNumber) return leftNumber < rightNumber;
            if (i - leftStart != j - rightStart) return i - leftStart < j - rightStart;
            continue;
        }
        char a = folded(left[i]), b = folded(right[j]);
        if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        ++i;
        ++j;
    }
    if (i < left.size() || j < right.size()) return j < right.size();
    return left < right;
}

}  // namespace platform::posix
