-- The check helpers of the interface tests' Lua files, run before each of
-- them (RunTestScript). A check records its failure text instead of
-- stopping, so the C++ side reports every one. One global table only: the
-- interface's own Lua state runs these too.
TestPrelude = {}
local failures = {}

function TestPrelude.check(condition, text)
    if not condition then failures[#failures + 1] = text end
end

-- The error message of calling f, nil when the call succeeds.
function TestPrelude.errorOf(f, ...)
    local ok, message = pcall(f, ...)
    if ok then return nil end
    return tostring(message)
end

function TestPrelude.contains(text, part) return text ~= nil and string.find(text, part, 1, true) ~= nil end
function TestPrelude.count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end

-- Runs body's checks afresh: the texts of the failed ones, joined; the empty
-- string when all pass.
function TestPrelude.run(body) failures = {} body() return table.concat(failures, "; ") end

-- The failures recorded since the last run, for a file that checks as it
-- loads.
function TestPrelude.failures() return failures end

-- Each case {name, call}: the call fails with the package's argument error
-- of the function name.
function TestPrelude.checkArgumentErrors(cases)
    for _, case in ipairs(cases) do
        local message = TestPrelude.errorOf(case[2])
        TestPrelude.check(TestPrelude.contains(message, "error in function '" .. case[1] .. "'."),
                          case[1] .. ": " .. tostring(message))
    end
end
