# Precompiled headers: most of a translation unit's time goes into the same Qt
# and standard headers, parsed once per target here instead of once per file.
# A target's list holds only what it links, so the logic library's never names
# a widget header.
set(MORROWQUILL_PCH_CORE
    <algorithm> <atomic> <functional> <map> <memory> <optional> <utility> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject>
    <QRegularExpression> <QSet> <QSqlDatabase> <QSqlError> <QSqlQuery> <QString>
    <QStringList> <QUrl>)
set(MORROWQUILL_PCH_WIDGETS
    ${MORROWQUILL_PCH_CORE}
    <QApplication> <QDialog> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton>
    <QTimer> <QVBoxLayout> <QWidget>)

function(morrowquill_precompile target kind)
    if(kind STREQUAL "core")
        target_precompile_headers(${target} PRIVATE ${MORROWQUILL_PCH_CORE})
    elseif(kind STREQUAL "widgets")
        target_precompile_headers(${target} PRIVATE ${MORROWQUILL_PCH_WIDGETS})
    elseif(kind STREQUAL "core_tests")
        target_precompile_headers(${target} PRIVATE ${MORROWQUILL_PCH_CORE} <gtest/gtest.h>)
    elseif(kind STREQUAL "widget_tests")
        target_precompile_headers(${target} PRIVATE ${MORROWQUILL_PCH_WIDGETS} <gtest/gtest.h>
                                  <QSignalSpy> <QTest>)
    else()
        message(FATAL_ERROR "morrowquill_precompile: unknown kind ${kind}")
    endif()
endfunction()
