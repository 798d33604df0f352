// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/posix_volumes.h"
#include "platform/volumes.h"

namespace test_support {

// The machine's own volumes, behind a gate that can hold any one question asked of them
// unanswered, as a volume that stops answering would, until the test lets it through. Every
// question counts: the ones that browsing asks and every call of the file systems it opens
// (the reads of an enumeration after its first find count with that find). The mount table is
// the kernel's and is never held. The file systems say that their folders may keep a call
// waiting, so that the program asks them as it asks a share.
class SteeredVolumes final : public platform::Volumes, public std::enable_shared_from_this<SteeredVolumes> {
public:
    // A held question that nobody lets through goes on by itself after this long, so that a
    // window that waits for it fails its test instead of hanging it.
    static constexpr std::chrono::seconds HeldAtMost{20};

    // The nth question from now (1: the next one) waits until release(); those after it go on.
    void holdQuestion(std::size_t n);
    // Whether the held question is waiting now.
    bool holding() const;
    // What the held question asked, once it was asked ("rename a.jpg", "subfolders /tmp/x").
    std::string heldQuestion() const;
    // Questions asked since holdQuestion.
    std::size_t asked() const;
    void release();
    // Whether a held question went on by itself.
    bool releasedByDeadline() const;

    std::vector<platform::Mount> mountTable() override { return real_.mountTable(); }
    platform::Text homeDirectory() override;
    platform::Text startDirectory() override;
    bool isDirectory(const platform::Text& path) override;
    bool answers(const platform::Text& root) override;
    platform::SubfolderListing subfolders(const platform::Text& directory) override;
    std::shared_ptr<platform::FileSystem> openFileSystem() override;

    // Counts the question and waits where it is the held one.
    void ask(const std::string& question);

private:
    struct Gate {
        mutable std::mutex mutex;
        std::condition_variable released;
        std::size_t asked = 0;
        std::size_t held = 0;
        bool waiting = false;
        bool open = true;
        bool timedOut = false;
        std::string heldQuestion;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    platform::posix::PosixVolumes real_;
};

}  // namespace test_support
