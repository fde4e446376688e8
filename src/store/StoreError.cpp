#include "store/StoreError.h"

StoreError::StoreError(Kind kind, QString message, QString where)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message)),
      where_(std::move(where)) {}
