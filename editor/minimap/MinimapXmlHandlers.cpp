/*
 * Defines the wxWidgets run-time class information of the two handlers.
 */
#include "editor/minimap/MinimapXmlHandlers.h"

wxIMPLEMENT_DYNAMIC_CLASS(WxMinimapViewportXmlHandler, wxXmlResourceHandler);
wxIMPLEMENT_DYNAMIC_CLASS(WxViewportHolderXmlHandler, wxXmlResourceHandler);
