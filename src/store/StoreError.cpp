/*
 * Constructors of the store's failure types: what() carries the message converted to std::string,
 * while message() keeps the QString. SaveRefused always has kind Engine and chooses its text by
 * whether a holder is known.
 */
#include "store/StoreError.h"

StoreError::StoreError(Kind kind, QString message, QString where)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message)),
      where_(std::move(where)) {}

SaveRefused::SaveRefused(QString key, QString holder, QString where)
    : StoreError(Kind::Engine,
                 holder.isEmpty()
                     ? QStringLiteral("The changes to the record %1 were not saved: another workstation "
                                      "changed it meanwhile.")
                           .arg(key)
                     : QStringLiteral("The changes to the record %1 were not saved: it is held by %2 now.")
                           .arg(key, holder),
                 std::move(where)),
      key_(std::move(key)), holder_(std::move(holder)) {}
