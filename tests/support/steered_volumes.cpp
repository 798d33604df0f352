// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/steered_volumes.h"

#include <utility>

namespace test_support {
namespace {

using platform::FileSystem;
using platform::FolderId;
using platform::FolderListing;
using platform::ListingDetail;
using platform::RenameOutcome;

// Puts a countable, blockable step in front of questions to the real volumes and file systems. A
// forwarding call first describes itself to ask(), which counts it and may block the calling
// thread, and only then reaches the real object, so a held rename has not touched the disk yet.
// The volumes object and the file systems it opens share one gate, so their questions are numbered
// in one sequence. A test arms the gate with holdQuestion(), watches it from another thread
// through holding(), and ends the wait with release().
class SteeredFileSystem final : public FileSystem {
public:
    SteeredFileSystem(std::shared_ptr<SteeredVolumes> volumes, std::shared_ptr<FileSystem> real)
        : volumes_(std::move(volumes)), real_(std::move(real)) {}

    RenameOutcome renameEntry(const platform::Text& oldPath, const platform::Text& newPath) override {
        volumes_->ask("rename " + oldPath + " to " + newPath);
        return real_->renameEntry(oldPath, newPath);
    }
    FolderId folderId(const platform::Text& directory) override {
        volumes_->ask("folder id " + directory);
        return real_->folderId(directory);
    }
    bool holdFolder(const platform::Text& directory, FolderId listed) override {
        volumes_->ask("hold " + directory);
        return real_->holdFolder(directory, listed);
    }
    void releaseFolder() override {
        volumes_->ask("release");
        real_->releaseFolder();
    }
    // Answers without ask(), so this call neither counts nor waits.
    bool heldFolderAnswersAtOnce() override { return false; }
    platform::Text findFirst(const platform::Text& pattern, platform::FindState& state) override {
        volumes_->ask("find " + pattern);
        return real_->findFirst(pattern, state);
    }
    FolderListing listFolder(const platform::Text& directory, ListingDetail detail) override {
        volumes_->ask("list " + directory);
        return real_->listFolder(directory, detail);
    }
    std::optional<platform::EntryId> entryId(const platform::Text& path) override {
        volumes_->ask("entry id " + path);
        return real_->entryId(path);
    }
    bool keepsEntryIds(const platform::Text& directory) override {
        volumes_->ask("keeps ids " + directory);
        return real_->keepsEntryIds(directory);
    }

private:
    std::shared_ptr<SteeredVolumes> volumes_;
    std::shared_ptr<FileSystem> real_;
};

}  // namespace

// Restarts the count and forgets the last hold's outcome. With n = 0 the gate stays open and
// nothing is held, since the count is already 1 when ask() first compares it.
void SteeredVolumes::holdQuestion(std::size_t n) {
    std::lock_guard lock(gate_->mutex);
    gate_->asked = 0;
    gate_->held = n;
    gate_->open = n == 0;
    gate_->timedOut = false;
    gate_->heldQuestion.clear();
}

bool SteeredVolumes::holding() const {
    std::lock_guard lock(gate_->mutex);
    return gate_->waiting;
}

std::string SteeredVolumes::heldQuestion() const {
    std::lock_guard lock(gate_->mutex);
    return gate_->heldQuestion;
}

std::size_t SteeredVolumes::asked() const {
    std::lock_guard lock(gate_->mutex);
    return gate_->asked;
}

// The gate stays open until the next holdQuestion(), so a release that comes before the held
// question is asked lets that question pass without waiting.
void SteeredVolumes::release() {
    std::lock_guard lock(gate_->mutex);
    gate_->open = true;
    gate_->released.notify_all();
}

bool SteeredVolumes::releasedByDeadline() const {
    std::lock_guard lock(gate_->mutex);
    return gate_->timedOut;
}

// After holdQuestion(2), the first question makes the count 1 and returns, the second makes it 2
// and waits, and the third makes it 3 and returns.
void SteeredVolumes::ask(const std::string& question) {
    std::unique_lock lock(gate_->mutex);
    if (++gate_->asked != gate_->held) return;
    gate_->heldQuestion = question;
    gate_->waiting = true;
    // The wait gives up the mutex, so other threads can still ask, look at the state and release.
    // The result is false only when the gate is still closed after HeldAtMost.
    if (!gate_->released.wait_for(lock, HeldAtMost, [this] { return gate_->open; })) gate_->timedOut = true;
    gate_->waiting = false;
}

platform::Text SteeredVolumes::homeDirectory() { return real_.homeDirectory(); }

platform::Text SteeredVolumes::startDirectory() {
    ask("start folder");
    return real_.startDirectory();
}

bool SteeredVolumes::isDirectory(const platform::Text& path) {
    ask("is folder " + path);
    return real_.isDirectory(path);
}

bool SteeredVolumes::answers(const platform::Text& root) {
    ask("answers " + root);
    return real_.answers(root);
}

platform::SubfolderListing SteeredVolumes::subfolders(const platform::Text& directory) {
    ask("subfolders " + directory);
    return real_.subfolders(directory);
}

std::shared_ptr<FileSystem> SteeredVolumes::openFileSystem() {
    // shared_from_this() needs this object to be owned by a shared_ptr already. The file system
    // then keeps the volumes, and so the gate, alive for as long as it exists.
    return std::make_shared<SteeredFileSystem>(shared_from_this(), real_.openFileSystem());
}

}  // namespace test_support
