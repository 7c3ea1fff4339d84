#pragma once
// Inside the layer: what drag and drop shares with the container and the
// tests' synthetic drags.
#include <functional>
#include <optional>

#include <QDrag>
#include <QUrl>

#include "platform/base/IPoint.h"
#include "platform/base/IString.h"

class IContainerControl;
class IContainerObject;

// The local path of a dragged URL, or none: only file:// URLs of this
// host, absolute, without ".." components or NUL bytes; "." and empty
// components (a doubled or trailing "/") are dropped. The root names no
// file.
std::optional<IString> dropPath(const QUrl& url);

// Starts a drag of the object (window point `at`) when the container's
// provider supplies items.
void startContainerDrag(IContainerControl* container, IContainerObject* object, const IPoint& at);

// Runs a drag and answers the action the target took; tests replace it.
using DragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions actions)>;
void setDragRunner(DragRunner runner);
