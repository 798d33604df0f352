// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/file_listing.h"

#include "platform/volume_texts.h"

namespace browse {

// Numbers the list's fills so that late answers can be told apart: fill and clear raise fill_, ask
// carries the number along with its question, and an answer reaches the view only while its number
// is still the current one. asked_ holds a folder from its question to its answer, and a fill of
// that folder meanwhile waits in next. show passes on changes of state only.
std::string_view FileListing::textOf(Filling filling) {
    switch (filling) {
        case Filling::Reading: return platform::Reading;
        case Filling::Unanswered: return platform::ListStillReading;
        case Filling::Done: return {};
    }
    return {};
}

void FileListing::clear() {
    ++fill_;
    listedFolder_ = {};
    show(Filling::Done);
}

void FileListing::fill(const platform::Text& folder, Listing listing) {
    ++fill_;
    fillingFolder_ = folder;
    listedFolder_ = {};
    if (const auto waiting = asked_.find(folder); waiting != asked_.end()) {
        waiting->second.next.emplace(fill_, std::move(listing));
        show(waiting->second.unanswered ? Filling::Unanswered : Filling::Reading);
        return;
    }
    ask(folder, fill_, std::move(listing));
    // Not answered at once.
    if (asked_.contains(folder)) show(Filling::Reading);
}

void FileListing::ask(const platform::Text& folder, unsigned fill, Listing listing) {
    // Entered before the question goes out, because the answer may come within ask itself; fill
    // then finds the folder gone and does not show Reading.
    asked_.emplace(folder, Asked{});
    asker_.ask<platform::FolderContents>(
        {}, [fileSystem = fileSystem_, listing = std::move(listing)] { return listing(*fileSystem); },
        platform::Patience,
        [this, fill, folder](platform::FolderContents contents) {
            auto next = asked_.extract(folder);
            // Chosen again meanwhile: asked once more, now that the folder answers.
            if (next && next.mapped().next) {
                auto [laterFill, laterListing] = std::move(*next.mapped().next);
                // A waiting fill counts only if it is still the newest: fill 5 waits, a clear
                // makes fill_ 6, and 5 is dropped.
                if (laterFill == fill_) {
                    ask(folder, laterFill, std::move(laterListing));
                    return;
                }
            }
            if (fill != fill_) return;
            show(Filling::Done);
            listedFolder_ = contents.folder;
            view_.namesCame(std::move(contents.names));
        },
        [this, folder] {
            const auto waiting = asked_.find(folder);
            if (waiting == asked_.end()) return;
            waiting->second.unanswered = true;
            // Another folder may be filling by now, and its state must not change for this one.
            if (fillingFolder_ == folder && filling_ == Filling::Reading) show(Filling::Unanswered);
        });
}

void FileListing::show(Filling filling) {
    if (filling == filling_) return;
    filling_ = filling;
    view_.fillingChanged(filling);
}

}  // namespace browse
