-- Neovim's own client on kovra lsp: opens a copy of a file with a mistake, waits for
-- the finding, asks for its code actions and applies the quick fix. Run headless with
-- KOVRA (the program) and KOVRA_FILE (the copy); exits with 0 when all went as meant.

local function fail(message)
  io.stderr:write('neovim smoke test: ' .. message .. '\n')
  vim.cmd('cquit 1')
end

local function run()
  local kovra = os.getenv('KOVRA')
  local file = os.getenv('KOVRA_FILE')
  vim.cmd('edit ' .. vim.fn.fnameescape(file))
  local buf = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({ name = 'kovra', cmd = { kovra, 'lsp' }, root_dir = vim.fn.fnamemodify(file, ':h') })
  if not id then
    return fail('kovra lsp did not start')
  end
  vim.lsp.buf_attach_client(buf, id)
  if not vim.wait(20000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
    return fail('no diagnostic came')
  end
  local found = vim.diagnostic.get(buf)[1]
  if found.code ~= 'no-such-operator' or found.lnum ~= 2 or found.col ~= 28 then
    return fail('unexpected diagnostic: ' .. vim.inspect(found))
  end
  local client = vim.lsp.get_client_by_id(id)
  local position = { line = found.lnum, character = found.col }
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(buf),
    range = { start = position, ['end'] = position },
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, found.lnum) },
  }
  local reply = client.request_sync('textDocument/codeAction', params, 10000, buf)
  if not reply or reply.err or not reply.result then
    return fail('no code actions: ' .. vim.inspect(reply))
  end
  local fix
  for _, action in ipairs(reply.result) do
    if action.kind == 'quickfix' and action.isPreferred then
      fix = action
    end
  end
  if not fix then
    return fail('no preferred quick fix among ' .. vim.inspect(reply.result))
  end
  vim.lsp.util.apply_workspace_edit(fix.edit, client.offset_encoding)
  local line = vim.api.nvim_buf_get_lines(buf, 2, 3, true)[1]
  if line ~= '\tpump-small.dwg, [Size] < 4 && [Type] == "Gear"' then
    return fail('the fix gave ' .. vim.inspect(line))
  end
  vim.lsp.stop_client(id)
  vim.cmd('qall!')
end

local ok, error = pcall(run)
if not ok then
  fail(tostring(error))
end
