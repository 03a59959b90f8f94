// The editor's application: the launch application with the editor's
// start-up in its OnInit, in this order: the editor engine prepared (its
// class and the editor packages' class lists), the engine started with a
// viewport that stays headless until the editor's canvas gives it its
// window, the XML resources of the dialogs loaded, the editor frame built,
// the map named after EDITOR opened, and the first batch switch on the
// command line acted on (four of them then close the editor). Main thread.
#pragma once

#include "editor/WxLaunchApp.h"

#include <vector>

class WxEditorFrame;
class wxXmlResourceHandler;

class WxUnrealEdApp : public WxLaunchApp
{
public:
    using WxLaunchApp::WxLaunchApp;

    bool OnInit() override;
    int OnExit() override;

    // Called with the frame once OnInit has built it and opened the map
    // (a scripted driver of the editor's windows installs one).
    using FFrameObserver = void (*)(WxEditorFrame& aFrame);
    static void SetFrameObserver(FFrameObserver aObserver);

    // A maker of an XRC handler that OnInit adds before it loads the
    // dialogs' resources (an editor module registers its own at launch).
    using FResourceHandlerMaker = wxXmlResourceHandler* (*)();
    static void AddResourceHandler(FResourceHandlerMaker aMaker);
    // The makers in the order their handlers are added to the XRC system.
    static const std::vector<FResourceHandlerMaker>& GetResourceHandlers();
};
