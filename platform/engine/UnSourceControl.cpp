/*
 * Defines the one shared pointer, null until an integration is installed.
 */
#include "platform/engine/UnSourceControl.h"

FSourceControlIntegration* GSourceControl = nullptr;
