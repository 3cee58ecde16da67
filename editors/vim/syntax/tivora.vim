" The tivora shell's script language: eleven keywords at a line's start; any other line is
" ignored by the shell, so it shows as a comment. Commas end a command; a double quote at
" an item's start keeps them.
if exists('b:current_syntax')
  finish
endif

syn match tivoraIgnored /^.*$/ contains=tivoraComma
syn match tivoraDirective /^ *tivora-check: ignore .*$/
syn match tivoraWhole /^ *\(BEEP\|MSGBOX\|SHOWBAR\|SHUTDOWN\|HIDEBAR\) *\r\=$/ contains=tivoraKeyword
syn match tivoraCommand /^ *\(SAY\|CREATEWINDOW\|READ\|SAYIN\|MIN\|DEL\) [^,\r]*/
      \ contains=tivoraKeyword,tivoraSlot,tivoraSayinSlot,tivoraText
syn region tivoraQuoted start=/^ *"/ end=/"/ contains=tivoraQuotedKeyword
syn match tivoraKeyword /^ *\zs\(BEEP\|MSGBOX\|SHOWBAR\|SHUTDOWN\|HIDEBAR\|SAYIN\|SAY\|CREATEWINDOW\|READ\|MIN\|DEL\)/ contained
syn match tivoraQuotedKeyword /\(^ *"\)\@<=\(BEEP\|MSGBOX\|SHOWBAR\|SHUTDOWN\|HIDEBAR\|SAYIN\|SAY\|CREATEWINDOW\|READ\|MIN\|DEL\)\ze\( \|"\)/ contained
syn match tivoraSlot /\(^ *\(MIN\|DEL\) \+\)\@<=[-+]\=[0-9.]\+/ contained
syn match tivoraSayinSlot /\(^ *SAYIN \)\@<=[0-9]/ contained
syn match tivoraText /\(^ *\(SAY\|CREATEWINDOW\|READ\) \)\@<=[^,\r]*/ contained
syn match tivoraText /\(^ *SAYIN [0-9].\)\@<=[^,\r]*/ contained
syn match tivoraComma /,/

hi def link tivoraIgnored Comment
hi def link tivoraDirective PreProc
hi def link tivoraKeyword Statement
hi def link tivoraQuotedKeyword Statement
hi def link tivoraSlot Number
hi def link tivoraSayinSlot Number
hi def link tivoraText String
hi def link tivoraQuoted String
hi def link tivoraComma Delimiter

let b:current_syntax = 'tivora'
