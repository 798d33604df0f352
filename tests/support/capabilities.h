// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_support {

// Root reads, writes and renames whatever a folder's modes say; while this object lives it is
// held to them as any user is.
class HeldToModes {
public:
    HeldToModes() {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &header_, lowered);
    }
    ~HeldToModes() { ::syscall(SYS_capset, &header_, saved_); }
    HeldToModes(const HeldToModes&) = delete;
    HeldToModes& operator=(const HeldToModes&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

}  // namespace test_support
