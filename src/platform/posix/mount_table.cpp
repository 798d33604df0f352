// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/mount_table.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>

namespace platform::posix {
namespace {

// Reads the process's mount table and turns its lines into Mount records. readMountTable gathers
// the whole text first, and parseMountInfo parts it into lines and fields. Those fields are only
// views into the text, so the records take unescaped copies that outlive it.
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

Text unescaped(std::string_view field) {
    Text bytes;
    bytes.reserve(field.size());
    for (std::size_t at = 0; at < field.size(); ++at) {
        // A space within a field is written as \040: 0 * 64 + 4 * 8 + 0 = 32. A backslash without
        // three octal digits after it is kept as it is.
        if (field[at] == '\\' && at + 3 < field.size() && isOctalDigit(field[at + 1]) &&
            isOctalDigit(field[at + 2]) && isOctalDigit(field[at + 3])) {
            bytes += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0'));
            at += 3;
        } else {
            bytes += field[at];
        }
    }
    return bytes;
}

// Fields are parted by single spaces; an empty one (a mount without a source) is a field too.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    if (line.empty()) return fields;
    std::size_t at = 0;
    for (;;) {
        // Without a further space the field runs to the end of the line. "a  b" gives three
        // fields, the middle one empty.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        if (end == line.size()) return fields;
        at = end + 1;
    }
}

// "MAJOR:MINOR"; 0 where the field reads otherwise.
dev_t deviceOf(std::string_view field) {
    unsigned major = 0, minor = 0;
    const char* end = field.data() + field.size();
    const auto [colon, majorError] = std::from_chars(field.data(), end, major);
    // colon is compared with end before it is read, as a field of digits alone stops there.
    if (majorError != std::errc() || colon == end || *colon != ':') return 0;
    const auto [last, minorError] = std::from_chars(colon + 1, end, minor);
    // The second number must reach the end of the field: "8:1" gives device 8, 1, but "8:1x" gives
    // 0.
    return minorError == std::errc() && last == end ? makedev(major, minor) : 0;
}

}  // namespace

std::vector<Mount> parseMountInfo(std::string_view table) {
    // A line: ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    std::vector<Mount> mounts;
    std::size_t at = 0;
    while (at < table.size()) {
        // A last line without a line break is parsed too; at then passes the end and stops the
        // loop.
        const std::size_t end = std::min(table.find('\n', at), table.size());
        const std::vector<std::string_view> fields = fieldsOf(table.substr(at, end - at));
        at = end + 1;
        // Optional fields come after the sixth; a lone "-" ends them.
        const auto optional = fields.begin() + std::min<std::ptrdiff_t>(6, std::ssize(fields));
        // Starting after the sixth field keeps a "-" among the fixed fields from being taken for
        // the separator.
        const auto separator = std::find(optional, fields.end(), "-");
        // Three counts the separator, the type and the source, which are read below. Without a
        // separator the distance is 0, and the line is skipped.
        if (fields.size() < 6 || std::distance(separator, fields.end()) < 3) continue;
        mounts.push_back(
            {unescaped(fields[4]), unescaped(*(separator + 1)), unescaped(*(separator + 2)), deviceOf(fields[2])});
    }
    return mounts;
}

std::vector<Mount> readMountTable() {
    Text table;
    const int file = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // A table that cannot be opened reads as one without mounts.
    if (file < 0) return {};
    char buffer[65536];
    // One read may give only part of the table, so reading goes on until it returns 0. Lines cut
    // by the buffer's end are whole again in table.
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        table.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file);
    return parseMountInfo(table);
}

// The caller owns the descriptor and must close it. On Linux, poll on it reports a change of the
// mounts.
int openMountTableForWatching() { return ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC); }

}  // namespace platform::posix
