// Keeps a number of writes in a history folder as fast as it can, as a
// program of the tool would: the block, then the write's line. A write the
// history cannot keep ends it with status 1 and the reason.
//
//   history-writer FOLDER PROGRAM COUNT

#include "files/FileError.h"
#include "files/WritesPastTheSizeLimit.h"
#include "history/History.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    FailWritesPastTheSizeLimit();
    if (argc != 4) {
        std::cerr << "usage: history-writer FOLDER PROGRAM COUNT\n";
        return 2;
    }
    const int count = std::atoi(argv[3]);
    History history(argv[1]);
    try {
        for (int i = 0; i < count; ++i) {
            // Each write its own DeviceID, so that every entry can be told apart.
            std::vector<std::uint8_t> before(300, static_cast<std::uint8_t>(i));
            std::vector<std::uint8_t> after = before;
            after[0] = static_cast<std::uint8_t>(i + 1);
            KeptWrite kept = history.Keep({ argv[2], "COM" + std::to_string(i) }, { "KV38T-B", "2.01", 1, 300 },
                                          before);
            kept.Finish(after, { WriteEnding::Saved, RestartResult::NotAsked, std::nullopt, "" });
        }
    } catch (const FileError& e) {
        std::cerr << "history-writer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
