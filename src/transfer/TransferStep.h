#pragma once

// The steps of a transfer, in the order they come.
enum class TransferStep { Identifying, Reading, Writing, Saving };
