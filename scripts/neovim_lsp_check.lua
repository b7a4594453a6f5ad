-- Run by check-neovim.sh inside a headless Neovim that has the object file
-- open: the built-in LSP client attaches halvornobjcheck --lsp, reads the
-- diagnostics through Neovim's own API, applies the quick fix the server
-- offers, and sees the line mended and the error gone. Any failure quits
-- Neovim with status 1 and says why on standard error.
local checker = os.getenv("HALVORN_CHECKER")
local buf = vim.api.nvim_get_current_buf()

local function fail(why)
  io.stderr:write("neovim check: " .. why .. "\n")
  vim.cmd("cquit 1")
end

local function check(condition, why)
  if not condition then fail(why) end
  return condition
end

local ok, problem = pcall(function()
  local client_id = vim.lsp.start_client({ name = "halvornobjcheck", cmd = { checker, "--lsp" } })
  check(client_id, "the client did not start " .. tostring(checker))
  vim.lsp.buf_attach_client(buf, client_id)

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
  io.stdout:write("neovim check: diagnostic 4:11 checksum-mismatch, quick fix applied, line 4 mended, no diagnostic left\n")
end)
if not ok then fail(tostring(problem)) end
vim.cmd("qall!")
