" tivora scripts: .app files whose first lines hold a command of the shell's language.
" By content, since other programs use .app names too.
function! s:TivoraDetect() abort
  let l:commands = '^ *\(\(BEEP\|MSGBOX\|SHOWBAR\|SHUTDOWN\|HIDEBAR\) *\r\=$\|\(SAY\|MIN\|DEL\|READ\|SAYIN\|CREATEWINDOW\) \)'
  for l:line in getline(1, 30)
    if l:line =~# l:commands || l:line =~# '^"\?\(SAY\|SAYIN\|CREATEWINDOW\) '
      setfiletype tivora
      return
    endif
  endfor
endfunction
autocmd BufNewFile,BufRead *.app call s:TivoraDetect()
