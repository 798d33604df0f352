// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace job {

// Why a rename failed, in the words a row's tooltip shows; empty for one that succeeded.
std::string_view failureReason(platform::RenameOutcome outcome);

// Why an undo could not put a file back.
inline constexpr std::string_view OldNameTaken = "原文件名已被占用";
inline constexpr std::string_view NotTheWalksFile = "此文件名下已不是改名时的那个文件";

}  // namespace job
