#pragma once
// Switching program memory to the model, class and flash entry of the
// application state.

// Rebuilds every table with the defaults of the current model and loads the
// flash definition file when the flash entry is not a built-in one. When the
// file cannot be loaded the user is told, the tables hold the built-in
// definitions and the result is false; the application state is kept.
bool ActivateModel();
