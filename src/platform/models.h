// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <functional>

#include "platform/text.h"

namespace platform {

// Told of every change of a table, so that a report list showing it stays current.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    virtual void rowsDeleted() = 0;
    virtual void rowAppended(std::size_t row) = 0;
    virtual void cellChanged(std::size_t row, std::size_t column) = 0;
};

// The rows a report list shows. Cells of rows that do not exist read as the empty text.
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual std::size_t rowCount() const = 0;
    virtual std::size_t columnCount() const = 0;
    virtual Text cell(std::size_t row, std::size_t column) const = 0;
    // Why the row's next step would fail, or the empty text; shown beside the row's cell
    // in warningColumn, without changing its text.
    virtual const Text& warning(std::size_t row) const = 0;
    virtual std::size_t warningColumn() const = 0;
    // Why the row's last step failed, or the empty text; shown beside the row's cell in
    // resultColumn, which says that it failed.
    virtual const Text& failureReason(std::size_t row) const = 0;
    virtual std::size_t resultColumn() const = 0;
    // One observer at a time; nullptr detaches it.
    virtual void setObserver(TableObserver* observer) = 0;
};

// A text a label shows; the observer runs after every change.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual const Text& text() const = 0;
    // Whether the latest change is news that screen readers say, rather than a step of something
    // they were told of already.
    virtual bool changeIsNews() const { return true; }
    // One observer at a time; an empty function detaches it.
    virtual void setObserver(std::function<void()> observer) = 0;
};

}  // namespace platform
