#pragma once
// Switching program memory to a model, class and flash entry.

#include <QString>

struct ModelContext;
struct ParameterDatabase;

// Rebuilds every table with the defaults of the context's model and loads the
// flash definition file from the folder when the flash entry is not a
// built-in one. When the file cannot be loaded the user is told, the tables
// hold the built-in definitions and the result is false.
bool ActivateModel(ParameterDatabase &db, const ModelContext &context, quint16 flashNumber, const QString &folder);

// The same for the application state's model on the program's database;
// program memory is no longer modified. The application state is kept.
bool ActivateModel();
