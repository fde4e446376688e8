#pragma once

#include <QList>
#include <QString>
#include <functional>

struct Suggestion;

// What a find field suggests for a text typed: the records it finds (a store query,
// Suggestions::find). Throws StoreError when the engine fails.
using SuggestionSource = std::function<QList<Suggestion>(const QString& typed)>;
