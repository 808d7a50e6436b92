#pragma once

#include "BoundDialog.h"

namespace kivo {

class CLA_Preferences;

// The Preferences dialog's window: its groups of check boxes and radio buttons in two columns.
class PreferencesWindow final : public BoundDialog {
public:
    PreferencesWindow(CLA_Preferences& model, QWidget* parent);
};

} // namespace kivo
