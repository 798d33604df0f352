#include "platform/posix/name_matching.h"

#include <algorithm>
#include <utility>

namespace platform::posix {
namespace {

char folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendCount(std::string& key, std::size_t count) {
    key += static_cast<char>((count >> 8) & 0xff);
    key += static_cast<char>(count & 0xff);
}

// A key whose byte order is the natural order: letters folded, and every run of digits
// written as a marker, its length without leading zeros, those digits, then the count of
// leading zeros (so "2" sorts before "02", and both before "10"). The marker is "0", which
// orders a number against other characters exactly as a digit would.
std::string naturalSortKey(std::string_view name) {
    std::string key;
    key.reserve(name.size() + 8);
    std::size_t i = 0;
    while (i < name.size()) {
        if (!isDigit(name[i])) {
            key += folded(name[i++]);
            continue;
        }
        const std::size_t runStart = i;
        while (i < name.size() && name[i] == '0') ++i;
        const std::size_t digitsStart = i;
        while (i < name.size() && isDigit(name[i])) ++i;
        key += '0';
        appendCount(key, i - digitsStart);
        key.append(name.substr(digitsStart, i - digitsStart));
        appendCount(key, digitsStart - runStart);
    }
    return key;
}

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
    const std::string leftKey = naturalSortKey(left);
    const std::string rightKey = naturalSortKey(right);
    return leftKey != rightKey ? leftKey < rightKey : left < right;
}

void sortNaturally(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) keyed.emplace_back(naturalSortKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace platform::posix
