#pragma once

#include <QString>

// The Russian texts of the three windows, in one place: their captions and what a screen
// reader calls their controls. A key of the main window has its caption, name and
// description in its row of the window's key table (unit1.cpp), with all else that makes it.
namespace Captions {
inline const QString MainWindow = QStringLiteral("Брусвена");
inline const QString MainWindowDescription = QStringLiteral("Калькулятор");
inline const QString HelpWindow = QStringLiteral("Справка");
inline const QString AboutWindow = QStringLiteral("О программе");
inline const QString CloseButton = QStringLiteral("Закрыть");
inline const QString FileMenu = QStringLiteral("Файл");
inline const QString CloseCommand = QStringLiteral("закрыть");
inline const QString EditMenu = QStringLiteral("Правка");
inline const QString CopyCommand = QStringLiteral("Копировать");
inline const QString PasteCommand = QStringLiteral("Вставить");
inline const QString HelpMenu = QStringLiteral("Помощь");
inline const QString HelpCommand = QStringLiteral("Справка");
inline const QString AboutCommand = QStringLiteral("О программе");

// What a screen reader says for the controls that are no keys.
inline const QString MainMenuName = QStringLiteral("Главное меню");
inline const QString PictureName = QStringLiteral("Фоновый рисунок");
inline const QString EntryName = QStringLiteral("Поле ввода");
inline const QString EntryDescription =
    QStringLiteral("Число, с которым работают клавиши, и результат");
// Said after a key's press that leaves the entry empty.
inline const QString EntryEmpty = QStringLiteral("Поле ввода пусто");
inline const QString HelpTextName = QStringLiteral("Текст справки");
inline const QString AboutTextName = QStringLiteral("Текст о программе");
inline const QString CloseHelpDescription = QStringLiteral("Закрывает справку");
inline const QString CloseAboutDescription = QStringLiteral("Закрывает окно «О программе»");
} // namespace Captions
