#pragma once
// A receipts save while its table is locked by a second session that kills the waiting backend:
// the save must end with the program's save-failure message after its question.
#include "TestKit.h"

#include <functional>

inline void ExpectSaveKilled(ScriptedSeams& ui, const QString& database, const QString& table,
                             const std::function<void()>& save)
{
    {
        LockWaiterKiller killer(database, table);
        ui.messages.clear();
        save();
        EXPECT_TRUE(killer.Killed());
    }
    ASSERT_EQ(ui.messages.size(), 2u) << ui.Texts().join(" / ").toStdString();
    EXPECT_TRUE(ui.messages[1].text.startsWith(QStringLiteral("자료 저장중 오류가 발생했습니다.\n")))
        << ui.messages[1].text.toStdString();
    ui.messages.clear();
}
