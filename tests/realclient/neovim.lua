-- Driven by neovim.sh: Neovim's own LSP client starts the server, opens Config.cpp through
-- it and checks what comes back. Prints each check, and quits with status 0 when all pass.
local server = os.getenv('KYV_SERVER')
local lists = os.getenv('KYV_LISTS')
local addon = os.getenv('KYV_ADDON')
local failures = 0

local function say(line)
  io.stdout:write(line .. '\n')
end

local function check(ok, what, detail)
  if ok then
    say('PASS: ' .. what)
  else
    failures = failures + 1
    say('FAIL: ' .. what .. (detail and (': ' .. vim.inspect(detail)) or ''))
  end
end

-- The result of a request through the client, or nil.
local function ask(bufnr, method, params)
  local replies = vim.lsp.buf_request_sync(bufnr, method, params, 10000)
  if not replies then
    return nil
  end
  for _, reply in pairs(replies) do
    if reply.result then
      return reply.result
    end
  end
  return nil
end

local function position(line, character)
  return { textDocument = vim.lsp.util.make_text_document_params(), position = { line = line, character = character } }
end

local function run()
  vim.cmd('edit ' .. addon .. '/Config.cpp')
  local bufnr = vim.api.nvim_get_current_buf()
  local client_id = vim.lsp.start_client({
    name = 'kyvwendrake',
    cmd = { server, '--lists', lists },
    root_dir = addon,
  })
  check(client_id ~= nil, 'the client starts the server')
  vim.lsp.buf_attach_client(bufnr, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  check(vim.wait(10000, function() return client.initialized end, 20), 'the server answers initialize')

  -- Diagnostics: the value without its ; and the misspelt base, not the included base.
  local function diagnostics()
    local found = {}
    for _, d in ipairs(vim.diagnostic.get(bufnr)) do
      table.insert(found, { line = d.lnum, message = d.message, source = d.source })
    end
    table.sort(found, function(a, b) return a.line < b.line end)
    return found
  end
  vim.wait(10000, function() return #vim.diagnostic.get(bufnr) >= 2 end, 20)
  local found = diagnostics()
  check(#found == 2 and found[1].line == 4 and found[1].message == 'A value ends with ;'
        and found[2].line == 7
        and found[2].message == 'ShelBase is not a class of this document nor of the reference lists. Did you mean ShellBase?'
        and found[1].source == 'kyvwendrake',
        'the diagnostics of the faults', found)

  -- Completion after "Shel": the Ammo list's ShellBase, with its list's line.
  local completion = ask(bufnr, 'textDocument/completion', position(7, 24))
  local items = completion and (completion.items or completion) or {}
  local shell
  for _, item in ipairs(items) do
    if item.label == 'ShellBase' then
      shell = item
    end
  end
  check(shell ~= nil and shell.detail == 'Ammo' and shell.documentation
        and shell.documentation.value:find('ShellBase : BulletBase', 1, true) ~= nil,
        'completion offers ShellBase from the Ammo list', items)

  -- Hover on BulletBase: the document's declaration and the list's line.
  local hover = ask(bufnr, 'textDocument/hover', position(3, 24))
  local text = hover and hover.contents and hover.contents.value or ''
  check(text:find('this document, line 3: class BulletBase;', 1, true) ~= nil
        and text:find('BulletBase - the base of bullets  (Ammo)', 1, true) ~= nil,
        'hover tells the declaration and the list line', hover)

  -- Definition of the included base: the client goes to cfgAmmo.hpp.
  vim.api.nvim_win_set_cursor(0, { 9, 22 })
  vim.lsp.buf.definition()
  vim.wait(10000, function() return vim.api.nvim_buf_get_name(0):find('cfgAmmo.hpp', 1, true) ~= nil end, 20)
  local cursor = vim.api.nvim_win_get_cursor(0)
  check(vim.api.nvim_buf_get_name(0):find('cfgAmmo.hpp', 1, true) ~= nil and cursor[1] == 1 and cursor[2] == 6,
        'definition goes to the class in the included file',
        { name = vim.api.nvim_buf_get_name(0), cursor = cursor })
  vim.cmd('buffer ' .. bufnr)

  -- Document symbols: the tree of classes and properties.
  local symbols = ask(bufnr, 'textDocument/documentSymbol', { textDocument = vim.lsp.util.make_text_document_params() }) or {}
  local top = symbols[1] or {}
  local names = {}
  for _, child in ipairs(top.children or {}) do
    table.insert(names, child.name)
  end
  local bullet = (top.children or {})[2] or {}
  check(#symbols == 1 and top.name == 'CfgAmmo' and table.concat(names, ' ') == 'BulletBase MyBullet MyShell Tracer'
        and #(bullet.children or {}) == 2 and bullet.children[1].name == 'speed',
        'the document symbols are the classes and properties as a tree', symbols)

  -- A code action applied: "Add ;" on the line of speed, chosen as a user chooses it.
  vim.ui.select = function(items, opts, on_choice)
    for i, item in ipairs(items) do
      if opts.format_item(item) == 'Add ;' then
        return on_choice(item, i)
      end
    end
    on_choice(nil, nil)
  end
  vim.api.nvim_win_set_cursor(0, { 5, 12 })
  vim.lsp.buf.code_action()
  vim.wait(10000, function() return vim.api.nvim_buf_get_lines(bufnr, 4, 5, false)[1] == '        speed = 900;' end, 20)
  check(vim.api.nvim_buf_get_lines(bufnr, 4, 5, false)[1] == '        speed = 900;',
        'the quick fix adds the ;', vim.api.nvim_buf_get_lines(bufnr, 4, 5, false))
  vim.wait(10000, function() return #vim.diagnostic.get(bufnr) == 1 end, 20)
  found = diagnostics()
  check(#found == 1 and found[1].line == 7, 'the mended fault loses its mark', found)

  vim.lsp.stop_client(client_id)
  check(vim.wait(10000, function() return vim.lsp.client_is_stopped(client_id) end, 20),
        'the server shuts down and exits')
end

local ok, err = pcall(run)
if not ok then
  failures = failures + 1
  say('FAIL: the script stopped: ' .. tostring(err))
end
if failures == 0 then
  say('PASS: all')
  vim.cmd('qall!')
else
  vim.cmd('cquit 1')
end
