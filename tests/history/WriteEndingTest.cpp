/*
 * Checks the words an ending is kept under in the history and in the report. HistoryWord and
 * ReportWord turn an ending into text, and EndingOfHistoryWord and EndingOfReportWord turn the
 * text back. Two tests take the listed endings there and back and compare what the predicates
 * answer, since several endings share one word; the last pins the literal words.
 */
#include "history/WriteEnding.h"

#include <gtest/gtest.h>

namespace {

// Kept by hand: an ending missing here is left out of both round trips.
constexpr WriteEnding Every[] = {
    WriteEnding::Saved,           WriteEnding::SavedRestartUnconfirmed,
    WriteEnding::SavedThenFailed, WriteEnding::MaybeSaved,
    WriteEnding::Failed,          WriteEnding::SavedButDiffers,
    WriteEnding::Interrupted,     WriteEnding::Refused,
    WriteEnding::Unfinished,
};

}

// What the next run or undo decides by must survive a file: an ending read
// back from its word is one they treat alike.
TEST(WriteEnding, AnEndingReadBackFromTheHistorysWordIsTreatedAlike)
{
    for (const WriteEnding ending : Every) {
        SCOPED_TRACE(HistoryWord(ending));
        const auto read = EndingOfHistoryWord(HistoryWord(ending));
        ASSERT_TRUE(read);
        // Words are compared, not endings: "salvo" stands for Saved, SavedThenFailed and
        // SavedButDiffers, so reading it back can give just one of them.
        EXPECT_EQ(HistoryWord(*read), std::string(HistoryWord(ending)));
        EXPECT_EQ(MayHoldWrittenBlock(*read), MayHoldWrittenBlock(ending));
        EXPECT_EQ(SavedNothing(*read), SavedNothing(ending));
        EXPECT_EQ(SaveConfirmed(*read), SaveConfirmed(ending));
    }
}

TEST(WriteEnding, AnEndingReadBackFromTheReportsWordIsTreatedAlike)
{
    for (const WriteEnding ending : Every) {
        SCOPED_TRACE(ReportWord(ending));
        const auto read = EndingOfReportWord(ReportWord(ending));
        ASSERT_TRUE(read);
        // "falhou" covers four endings in the report, Failed to Refused, so they must agree on
        // these two answers.
        EXPECT_EQ(Done(*read), Done(ending));
        EXPECT_EQ(InDoubt(*read), InDoubt(ending));
    }
}

TEST(WriteEnding, TheWordsOfTheFilesStayAsTheyAre)
{
    const struct {
        WriteEnding ending;
        const char* history;
        const char* report;
    } cases[] = {
        { WriteEnding::Saved, "salvo", "ok" },
        { WriteEnding::SavedRestartUnconfirmed, "salvo-reinicio-nao-confirmado", "ok-reinicio-nao-confirmado" },
        { WriteEnding::SavedThenFailed, "salvo", "falhou-depois-de-salvar" },
        { WriteEnding::MaybeSaved, "talvez-salvo", "talvez-salvo" },
        { WriteEnding::Failed, "falhou", "falhou" },
        { WriteEnding::SavedButDiffers, "salvo", "falhou" },
        { WriteEnding::Interrupted, "interrompido", "falhou" },
        { WriteEnding::Refused, "recusado", "falhou" },
        { WriteEnding::Unfinished, "sem-registro", "em-andamento" },
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(HistoryWord(c.ending), c.history);
        EXPECT_STREQ(ReportWord(c.ending), c.report);
    }
    // Near misses: a trailing space, a capital or the start of a longer word must not match.
    for (const char* unknown : { "", "ok ", "Salvo", "falhou-depois" }) {
        EXPECT_FALSE(EndingOfHistoryWord(unknown)) << unknown;
        EXPECT_FALSE(EndingOfReportWord(unknown)) << unknown;
    }
}
