#pragma once

#include <QString>

// The Russian texts of the three windows, in one place.
namespace Captions {
inline const QString MainWindow = QStringLiteral("Брусвена");
inline const QString HelpWindow = QStringLiteral("Справка");
inline const QString AboutWindow = QStringLiteral("О программе");
inline const QString Exit = QStringLiteral("выход");
inline const QString CloseButton = QStringLiteral("Закрыть");
inline const QString FileMenu = QStringLiteral("Файл");
inline const QString CloseCommand = QStringLiteral("закрыть");
inline const QString EditMenu = QStringLiteral("Правка");
inline const QString CopyCommand = QStringLiteral("Копировать");
inline const QString PasteCommand = QStringLiteral("Вставить");
inline const QString HelpMenu = QStringLiteral("Помощь");
inline const QString HelpCommand = QStringLiteral("Справка");
inline const QString AboutCommand = QStringLiteral("О программе");
} // namespace Captions
