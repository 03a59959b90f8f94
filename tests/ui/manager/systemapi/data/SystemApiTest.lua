-- Checks of the interface's own script functions, run in the interface's
-- Lua state. Each function returns the texts of its failed checks, joined;
-- the empty string when all pass.
local check, errorOf, contains, count, run = TestPrelude.check, TestPrelude.errorOf, TestPrelude.contains,
                                           TestPrelude.count, TestPrelude.run

function Utilities()
    return run(function()
        for _, text in ipairs({"", "plain", "with\nnewline", string.rep("x", 500)}) do
            check(Debug:log(text) == text and Debug:warn(text) == text and Debug:error(text) == text,
                  "Debug returns " .. string.sub(text, 1, 10))
        end
        local cases = {{5, 4, true}, {5, 2, false}, {-1, 0, false}, {-1, -2147483648, true}, {3.9, 2, true},
                       {0, 0, false}, {-2147483648, -2147483648, true}}
        for _, case in ipairs(cases) do
            check(isBitSet(case[1], case[2]) == case[3], "isBitSet(" .. case[1] .. ", " .. case[2] .. ")")
        end
        check(getModuleSystemVersion() == 1 and getModuleSystemOldestVersion() == 0, "module system versions")
        check(type(getSystemTime()) == "number" and type(getServerTime()) == "number", "clocks are numbers")
        check(isShiftDown() == false and isControlDown() == false and isAltDown() == false, "no modifier down")
        local version = getVersionInfo()
        check(type(version.FileVersion) == "string" and type(version.ProductVersion) == "string"
              and type(version.ProductName) == "string" and type(version.OriginalFilename) == "string",
              "version fields")
        check(contains(errorOf(isBitSet, 1), "error in function 'isBitSet'."), "isBitSet argument check")
        check(contains(errorOf(getDragInfo, 1), "error in function 'getDragInfo'."), "getDragInfo argument check")
        check(contains(errorOf(function() Debug:log({}) end), "error in function 'log'."), "Debug:log check")
    end)
end

function Drag()
    return run(function()
        local kind, info = getDragInfo()
        check(kind == 0 and type(info) == "table" and count(info) == 0, "no drag yet: " .. tostring(kind))
        dragCustom(3, 4)
        kind, info = getDragInfo()
        check(kind == 7 and info.value1 == 3 and info.value2 == 4 and count(info) == 2, "custom")
        dragAction(5)
        kind, info = getDragInfo()
        check(kind == UIDragType.Action and info.action == 5 and count(info) == 1, "action")
        dragAction(0)
        kind, info = getDragInfo()
        check(kind == 2 and info.action == 0, "action slot stored unchecked")
    end)
end

function Modules()
    return run(function()
        local names = getModuleNames()
        local expected = {"Characters", "Chat", "Combat", "HUD", "KeyBindings", "Login", "Minigame", "Minimap", "Options", "Team", "WorldList"}
        check(#names == #expected, "module count " .. #names)
        for i, name in ipairs(expected) do check(names[i] == name, "module " .. i .. " " .. tostring(names[i])) end
        local info = getModuleInfo("Characters")
        check(info.description == "Character selection and creation." and info.version == 1
              and info.layoutVersion == 1, "module info")
        check(count(getModuleInfo("NoSuchModule")) == 0 and count(getModuleInfo("")) == 0, "missing module info")
        check(getModuleMetadata("Characters", "Screen") == "characters", "metadata")
        check(getModuleMetadata("Characters", "Missing") == "" and getModuleMetadata("Nope", "Screen") == "",
              "missing metadata")
    end)
end

function Images()
    return run(function()
        for _, text in ipairs({"ARVSample/Emblem", "set:ARVSample image:Emblem"}) do
            local info = getImageInfo(text)
            check(info.imageset == "ARVSample" and info.offsetX == 0 and info.offsetY == 0 and info.sizeX == 64
                  and info.sizeY == 64 and type(info.atlasX) == "number" and info.atlasX > 0, "image " .. text)
        end
        check(count(getImageInfo("NoSuchSet/Emblem")) == 0, "missing imageset")
        check(count(getImageInfo("ARVSample/NoSuchImage")) == 0, "missing image")
        check(count(getImageInfo("")) == 0, "empty image text")
        -- No material instance stands behind the sample's imagesets: nothing happens.
        setMaterialScalarProperty("ARVSample", "Glow", 1)
        setMaterialVectorProperty("NoSuchSet", "Tint", 1, 0, 0, 1)
        setMaterialTextureProperty("ARVSample", "Picture", "ARVSample/Emblem")
        createCharacterPortrait("ARVSample", "Portrait", Unit.Player, 0, 1, 2000, 64)
        releaseCharacterPortrait("NoSuchSet", "Portrait")
    end)
end

function Windows()
    return run(function()
        local login = getWindow("LoginWindow")
        check(login ~= nil and login:getName() == "LoginWindow", "window found")
        check(login ~= nil and tolua.type(login) == "CEGUI::FrameWindow" and login.isRollupEnabled ~= nil,
              "pushed under its own class: " .. tostring(login and tolua.type(login)))
        check(getWindow("NoSuchWindow") == nil and getWindow("") == nil, "missing window is nil")
        -- A window that is no drag container: nothing but the capture release.
        dragStarted(login) dragEnded(login) dragAborted(login)
        check(contains(errorOf(dragStarted, 5), "error in function 'dragStarted'."), "dragStarted check")
        check(type(getExternalWindowIDForName("Portrait")) == "number"
              and getExternalWindowIDForName("Portrait") == getExternalWindowIDForName("Portrait"), "external id")
    end)
end

function Projection(view)
    return run(function()
        local centre, inFront = view:worldToPixel(Vector3(100, 0, 0))
        check(inFront == true and math.abs(centre.x - 320) < 0.01 and math.abs(centre.y - 240) < 0.01,
              "centre of the view " .. centre.x .. "," .. centre.y)
        local behind, flag = view:worldToPixel(Vector3(-100, 5, 5), true)
        check(flag == false and behind.x == 0 and behind.y == 0, "behind the camera")
        local right, rightFront = view:worldToPixel(Vector3(100, 100, 0))
        check(rightFront == true and math.abs(right.x - 640) < 0.01 and math.abs(right.y - 240) < 0.01,
              "right edge " .. right.x)
        local up = view:worldToPixel(Vector3(100, 0, 75))
        check(math.abs(up.y) < 0.01, "top edge " .. up.y)
        local outside, outsideFront = view:worldToPixel(Vector3(100, 400, 0))
        check(outsideFront == true and outside.x > 640, "outside the screen still in front")
        check(contains(errorOf(function() View.worldToPixel(nil, Vector3(1, 2, 3)) end),
                       "invalid 'self' in function 'worldToPixel'"), "nil self")
        check(contains(errorOf(function() view:worldToPixel(5) end), "error in function 'worldToPixel'."),
              "bad position")
    end)
end
