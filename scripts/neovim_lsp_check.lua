-- Run by check-neovim.sh inside a headless Neovim whose init.lua is the
-- set-up of docs/editors.md, with objects/bad-checksum.obj open. With
-- HALVORN_EXPECT=server: one server for the folder's buffers however often
-- they are read again, and one more for the folder beside it, counted as
-- clients and as processes; then the diagnostics read through Neovim's own
-- API, the server's quick fix applied, and the line mended and the error
-- gone. With HALVORN_EXPECT=no-program (halvornobjcheck not on PATH): the
-- set-up's message, no error and no client. With HALVORN_EXPECT=latin-1
-- (the set-up given encoding = "latin-1", latin-1/cafe.obj open): the file
-- read as Latin-1, only its real error, fixed and written. Any failure quits Neovim with
-- status 1 and says why on standard error.
local work = os.getenv("HALVORN_WORK")
local expect = os.getenv("HALVORN_EXPECT")
local buf = vim.api.nvim_get_current_buf()

local function fail(why)
  io.stderr:write("neovim check: " .. why .. "\n")
  vim.cmd("cquit 1")
end

local function check(condition, why)
  if not condition then fail(why) end
  return condition
end

-- The halvornobjcheck processes that this Neovim started, from /proc.
local function servers()
  local count = 0
  local me = vim.fn.getpid()
  for _, path in ipairs(vim.fn.glob("/proc/[0-9]*/stat", false, true)) do
    local file = io.open(path)
    local stat = file and file:read("*l")
    if file then file:close() end
    local name, parent = (stat or ""):match("^%d+ %((.-)%) %S+ (%d+)")
    if name == "halvornobjcheck" and tonumber(parent) == me then count = count + 1 end
  end
  return count
end

local function attached(buffer)
  local count = 0
  for _ in pairs(vim.lsp.buf_get_clients(buffer)) do count = count + 1 end
  return count
end

-- Clients and processes, once any server that the last steps start has had
-- time to start.
local function expectServers(count, after)
  vim.wait(500, function() return false end, 50)
  local clients = #vim.lsp.get_active_clients()
  check(clients == count and servers() == count,
        string.format("%s: %d clients, %d processes, not %d", after, clients, servers(), count))
end

local function noProgram()
  local messages = vim.api.nvim_exec("messages", true)
  check(messages:find("halvornobjcheck not found on PATH", 1, true), "no message of the missing program: " .. messages)
  check(vim.v.errmsg == "", "an error: " .. vim.v.errmsg)
  vim.cmd("edit " .. work .. "/objects/prog.obj")
  check(#vim.lsp.get_active_clients() == 0, "a client without the program")
  local told = select(2, vim.api.nvim_exec("messages", true):gsub("not found on PATH", ""))
  check(told == 1, "the missing program told " .. told .. " times")
  io.stdout:write("neovim check: without the program on PATH, told once, no error, no client\n")
end

local function oneServerForEachFolder()
  check(vim.wait(10000, function() return attached(buf) == 1 end, 20), "no client attached within 10 s")
  vim.cmd("edit")
  vim.cmd("edit")
  vim.cmd("edit " .. work .. "/objects/prog.obj")
  local second = vim.api.nvim_get_current_buf()
  vim.cmd("edit")
  vim.cmd("buffer " .. buf)
  vim.cmd("edit")
  expectServers(1, "two buffers of one folder, each read again")
  check(attached(buf) == 1 and attached(second) == 1, "a buffer without its one client")
  vim.cmd("edit " .. work .. "/beside/prog.obj")
  expectServers(2, "a buffer of the folder beside")
  vim.cmd("buffer " .. buf)
end

local function diagnosedAndFixed()
  check(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20), "no diagnostics within 10 s")
  local diagnostics = vim.diagnostic.get(buf)
  check(#diagnostics == 1, "expected one diagnostic, got " .. #diagnostics)
  local found = diagnostics[1]
  local code = found.code or (found.user_data and found.user_data.lsp and found.user_data.lsp.code)
  -- Line 4, columns 11 and 12: the checksum field, counted from 0 by Neovim.
  check(found.lnum == 3 and found.col == 10 and found.end_col == 12,
        string.format("diagnostic at %d:%d-%d, not 3:10-12", found.lnum, found.col, found.end_col))
  check(code == "checksum-mismatch", "diagnostic named " .. tostring(code))
  check(found.severity == vim.diagnostic.severity.ERROR, "not an error")

  local client_id = next(vim.lsp.buf_get_clients(buf))
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(buf),
    range = { start = { line = 3, character = 10 }, ["end"] = { line = 3, character = 10 } },
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, 3), only = { "quickfix" } },
  }
  local answers = vim.lsp.buf_request_sync(buf, "textDocument/codeAction", params, 10000)
  check(answers and answers[client_id] and answers[client_id].result, "no answer to textDocument/codeAction")
  local actions = answers[client_id].result
  check(#actions == 1, "expected one quick fix, got " .. #actions)
  check(actions[1].kind == "quickfix", "an action of kind " .. tostring(actions[1].kind))
  local client = vim.lsp.get_client_by_id(client_id)
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)

  local mended = vim.api.nvim_buf_get_lines(buf, 3, 4, true)[1]
  check(mended == "P104A9008DC5", "line 4 after the fix: " .. mended)
  check(vim.wait(10000, function() return #vim.diagnostic.get(buf) == 0 end, 20),
        "the error is still there 10 s after the fix")
  io.stdout:write("neovim check: one server for each folder, diagnostic 4:11 checksum-mismatch, "
                  .. "quick fix applied, line 4 mended, no diagnostic left\n")
end

-- latin-1/cafe.obj, read by Neovim as Latin-1: only the wrong checksum of
-- its line 2, not the name with É on line 1; the fix applied and written.
local function latin1FixedAndWritten()
  check(vim.bo[buf].fileencoding == "latin1", "the file read as " .. vim.bo[buf].fileencoding)
  check(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20), "no diagnostics within 10 s")
  local diagnostics = vim.diagnostic.get(buf)
  check(#diagnostics == 1 and diagnostics[1].lnum == 1,
        string.format("expected one diagnostic, on line 2; got %d, the first on line %d", #diagnostics,
                      diagnostics[1].lnum + 1))
  local client_id = next(vim.lsp.buf_get_clients(buf))
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(buf),
    range = { start = { line = 0, character = 0 }, ["end"] = { line = 2, character = 0 } },
    context = { diagnostics = {}, only = { "quickfix" } },
  }
  local answers = vim.lsp.buf_request_sync(buf, "textDocument/codeAction", params, 10000)
  check(answers and answers[client_id] and answers[client_id].result, "no answer to textDocument/codeAction")
  local actions = answers[client_id].result
  check(#actions == 1, "expected one quick fix, got " .. #actions)
  vim.lsp.util.apply_workspace_edit(actions[1].edit, vim.lsp.get_client_by_id(client_id).offset_encoding)
  check(vim.wait(10000, function() return #vim.diagnostic.get(buf) == 0 end, 20),
        "a diagnostic is still there 10 s after the fix")
  vim.cmd("write")
  io.stdout:write("neovim check: a Latin-1 file, no false error on its name, its one wrong checksum mended "
                  .. "and written\n")
end

local ok, problem = pcall(function()
  if expect == "no-program" then
    noProgram()
  elseif expect == "latin-1" then
    check(vim.wait(10000, function() return attached(buf) == 1 end, 20), "no client attached within 10 s")
    latin1FixedAndWritten()
  else
    oneServerForEachFolder()
    diagnosedAndFixed()
  end
end)
if not ok then fail(tostring(problem)) end
vim.cmd("qall!")
