/*
 * Each setter emits changed only on a real change, avoiding needless menu refreshes.
 */
#include "shell/MenuState.h"

void MenuState::setVendorsEnabled(bool enabled) {
    if (vendors_ == enabled)
        return;
    vendors_ = enabled;
    emit changed();
}

void MenuState::setStockEnabled(bool enabled) {
    if (stock_ == enabled)
        return;
    stock_ = enabled;
    emit changed();
}
